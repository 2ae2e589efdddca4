// qira-devserver [--port N] [--catalog DIR] [--files DIR] [--tls] [--fault SPEC]...
//                [--file-fault FILESPEC]...
//   SPEC: PATH=STATUS[:BODY] | PATH=delay:MS | PATH=stall | PATH=drop
//   FILESPEC: NAME=reset:N | short:N | corrupt:OFFSET | stallat:N | rate:BPS, each
//             optionally followed by ",times:K" (played the first K times only)
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/devserver/dev_server.h"

namespace {
devserver::DevServer* g_server = nullptr;  // for the signal handler only
void OnSignal(int) {
  // Stop makes Run return in main, which then exits with status 0.
  if (g_server) g_server->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  devserver::Options options;
  std::vector<std::string> faults, fileFaults;
  // The program's defaults differ from Options: a fixed port 18080 instead of any free port, and a
  // log line per request.
  options.port = 18080;
  options.logRequests = true;
  for (int i = 1; i < argc; ++i) {
    // A flag that needs a value takes the next argument only when there is one. Otherwise, as with
    // any unknown argument, usage is printed and the exit status is 2.
    if (!std::strcmp(argv[i], "--port") && i + 1 < argc) options.port = std::stoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--files") && i + 1 < argc) options.files = argv[++i];
    else if (!std::strcmp(argv[i], "--catalog") && i + 1 < argc) options.catalog = argv[++i];
    else if (!std::strcmp(argv[i], "--tls")) options.tls = true;
    else if (!std::strcmp(argv[i], "--fault") && i + 1 < argc) faults.push_back(argv[++i]);
    else if (!std::strcmp(argv[i], "--file-fault") && i + 1 < argc) fileFaults.push_back(argv[++i]);
    else {
      std::fprintf(stderr, "usage: %s [--port N] [--catalog DIR] [--files DIR] [--tls] [--fault SPEC]... [--file-fault FILESPEC]...\n", argv[0]);
      return 2;
    }
  }
  // Faults are added only after construction, because packages() exists only once the constructor
  // has installed its routes.
  devserver::DevServer server(options);
  for (const auto& fault : faults) {
    if (!server.AddFaultFromText(fault)) {
      std::fprintf(stderr, "bad --fault %s\n", fault.c_str());
      return 2;
    }
  }
  for (const auto& fault : fileFaults) {
    // File faults go to the package list, whose syntax differs from --fault.
    if (!server.packages().AddFaultFromText(fault)) {
      std::fprintf(stderr, "bad --file-fault %s\n", fault.c_str());
      return 2;
    }
  }
  g_server = &server;
  // The handlers are installed just before Run, once g_server points at a live server.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Printed before binding, from the requested host and port.
  std::printf("qira-devserver listening on %s://%s:%d\n", options.tls ? "https" : "http",
              options.host.c_str(), options.port);
  std::fflush(stdout);
  // Run returns true after a Stop; binding failure exits with 1.
  if (!server.Run()) {
    std::fprintf(stderr, "cannot listen on port %d\n", options.port);
    return 1;
  }
  return 0;
}
