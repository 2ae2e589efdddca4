// Stand-in for the installer step until it exists: the download's end is
// logged and nothing is counted as installed.
#include "common/log/log.h"
#include "installer/web_inst_wnd.h"

void CWebInstWnd::StartInstall() {
  PLOG_INFO << "no installer step yet; the package files stay in " << m_plan.tempFolder;
}
