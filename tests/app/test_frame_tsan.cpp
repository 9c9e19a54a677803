// GTK, GLib, Pango and fontconfig are not built with TSan; their worker threads (font loading,
// GIO pools) show up only at the interceptors they call, which TSan would report as races
// against the GUI thread. Interceptors called from these libraries are ignored; every access
// made by the frame, the panels and the sampling threads is still checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libfontconfig.so.1\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgio-2.0.so.0\n";
}
