// The development server's side of the usage reports.
#include <httplib.h>

#include <cstdio>

#include "tools/devserver/dev_server.h"

namespace devserver {

// Every report is answered "ok" whatever its content; it is decoded only to print a line when
// requests are logged.
void DevServer::OnReport(const httplib::Request& req, httplib::Response& res) {
  if (options_.logRequests) {
    const std::string line = DescribeReport(DecodeReport(req.path, req.body));
    std::lock_guard<std::mutex> guard(lock_);  // keeps lines whole among the handler threads
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
  }
  res.set_content("ok", "text/plain");
}

// Decodes afresh on each call from the recorded requests, keeping only POSTs to the five report
// paths.
std::vector<DecodedReport> DevServer::Reports() const {
  std::vector<DecodedReport> out;
  for (const Received& r : Requests())
    if (r.method == "POST" && IsReportPath(r.path)) out.push_back(DecodeReport(r.path, r.body));
  return out;
}

void DevServer::AddReportRoutes() {
  server_->Get("/devserver/reports", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(ReportsToJson(Reports()), "application/json");
  });
}

}  // namespace devserver
