# The installer window: included at the end of this folder's list, once the
# message box's library exists.
if(NOT TARGET qira_msgbox)
  return()
endif()
add_library(qira_installer STATIC web_inst_wnd.cpp version_page.cpp options_page.cpp
  install_folder.cpp progress_page.cpp install_page.cpp language.cpp)
qira_platform_sources(qira_installer shell_open disks folder_dialog ui_language)
target_link_libraries(qira_installer PUBLIC qira_ui qira_check qira_identity qira_report qira_reporter
  qira_msgbox qira_delivery)
target_compile_definitions(qira_installer PRIVATE
  QIRA_REQUIRE_HOST="${QIRA_REQUIRE_HOST}"
  QIRA_LICENSE_URL="${QIRA_LICENSE_URL}"
  QIRA_CONTACT_URL="${QIRA_CONTACT_URL}")
if(WIN32)
  target_link_libraries(qira_installer PUBLIC shell32 ole32 uuid)
else()
  qira_test(installer_window_tests LABELS "integration;concurrency"
    SOURCES web_inst_wnd_unittest.cpp options_page_unittest.cpp progress_page_unittest.cpp
      keyboard_unittest.cpp accessible_unittest.cpp language_unittest.cpp
    LIBS qira_installer qira_skin_embedded qira_devserver)
  qira_test(install_page_tests LABELS "integration;concurrency"
    SOURCES install_page_unittest.cpp
    LIBS qira_installer qira_skin_embedded qira_devserver)
endif()

# The window with its real reporter against the development server.
if(NOT WIN32)
  qira_test(installer_report_tests LABELS "integration;concurrency"
    SOURCES web_inst_wnd_report_unittest.cpp
    LIBS qira_installer qira_skin_embedded qira_devserver)
endif()
