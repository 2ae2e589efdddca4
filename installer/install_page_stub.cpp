// Stand-in for the installer step until it exists: the download's end is
// logged and nothing is counted as installed.
#include "common/log/log.h"
#include "installer/web_inst_wnd.h"

void CWebInstWnd::StartInstall() {
  PLOG_INFO << "all package files are in place in " << m_plan.tempFolder;
}
