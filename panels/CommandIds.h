// Window, command and notification ids of the GUI. Notifications are wxCommandEvents of type
// wxEVT_NULL distinguished by these ids.
#pragma once

enum CommandId {
    ID_PROPERTY_GRID = 6001,
    ID_GLOVE_LIST = 6002,
    ID_ADD_GLOVE_BUTTON = 6003,
    ID_SELF_CALIBRATION_BUTTON = 6004,
    ID_REMOVE_GLOVE_BUTTON = 6005,
    ID_START_SAMPLING_BUTTON = 6006,
    ID_STOP_SAMPLING_BUTTON = 6007,
    ID_GLOVE_ADDED = 6008,      // add-glove panel -> frame: rebuild the glove list
    ID_START_SAMPLING = 6009,   // glove list -> frame: start a thread for the selected glove
    ID_REFRESH_DISPLAYS = 6010, // sampling thread -> frame: the selected glove has new values
    ID_MENU_SAVE = 6011,
    ID_MENU_EXIT = 6012,
    ID_MENU_VIEW_ADD_GLOVE = 6013,
    ID_MENU_VIEW_GLOVE_LIST = 6014,
    ID_MENU_VIEW_ACC_PANEL = 6015,
    ID_MENU_TOOLS_STREAMING = 6016,
};
