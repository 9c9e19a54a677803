# The X screens the GUI tests run on. Each GUI test asks ctest for one screen (a resource group),
# so two never share a screen. By default the build offers one screen, "display": the DISPLAY
# ctest was started with, so GUI tests run one at a time as a developer expects. A run with
# several screens hands ctest its own list (scripts/test.sh starts them):
#   ctest --resource-spec-file FILE   with screens whose ids are display numbers ("93" for :93)
# and GUI tests then run side by side, each on the screen ctest gave it (see guitest::RunGuiTests).
set(VELMARA_ONE_SCREEN_SPEC ${CMAKE_BINARY_DIR}/one-screen.json)
file(WRITE ${VELMARA_ONE_SCREEN_SPEC}
  "{\"version\": {\"major\": 1, \"minor\": 0},\n"
  " \"local\": [{\"screens\": [{\"id\": \"display\", \"slots\": 1}]}]}\n")
set(CTEST_RESOURCE_SPEC_FILE ${VELMARA_ONE_SCREEN_SPEC})

# The test properties of a test that needs a screen of its own.
set(VELMARA_ON_SCREEN RESOURCE_GROUPS screens:1)
