/*
 * Runs a local HTTP or HTTPS server with cpp-httplib for tests and the command-line program. The
 * constructor picks a plain or TLS server (the latter with a certificate made in a temporary
 * folder) and installs every route. Start serves on a background thread; Run serves on the
 * caller's thread. A pre-routing handler records each non-POST request and plays any Fault set for
 * its path, while POST routes record themselves with their body. `requests_` and `faults_` are
 * shared with test code under `lock_`. Stop sets `stopping_`, which every waiting loop and content
 * provider polls so that handlers end and the thread can be joined.
 */
#include "tools/devserver/dev_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace devserver {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fresh self-signed certificate for 127.0.0.1, made with the openssl tool.
fs::path MakeCertificate() {
  // The random number keeps the folders of servers started at the same time apart.
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("qira-devserver-" + std::to_string(rd()));
  fs::create_directories(dir);
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                          "-keyout '" + (dir / "key.pem").string() + "' -out '" +
                          (dir / "cert.pem").string() + "' >/dev/null 2>&1";
  // An empty path means no certificate was made; the destructor then has no folder to remove.
  if (std::system(cmd.c_str()) != 0) return {};
  return dir;
}

}  // namespace

// The certificate must exist before the SSL server is built from its files, and AddRoutes needs
// `server_`.
DevServer::DevServer(Options options) : options_(std::move(options)) {
  if (options_.tls) {
    certDir_ = MakeCertificate();
    server_ = std::make_unique<httplib::SSLServer>((certDir_ / "cert.pem").c_str(),
                                                   (certDir_ / "key.pem").c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  AddRoutes();
}

DevServer::~DevServer() {
  Stop();
  // Only a TLS server made a folder. Errors are swallowed so that destruction never throws.
  if (!certDir_.empty()) {
    std::error_code ec;
    fs::remove_all(certDir_, ec);
  }
}

std::string DevServer::BaseUrl() const {
  return std::string(options_.tls ? "https://" : "http://") + options_.host + ":" +
         std::to_string(port_);
}

bool DevServer::Bind() {
  if (!server_->is_valid()) return false;
  // With port 0 the library picks a free port and returns it, or a non-positive value on failure,
  // which is what port_ > 0 tests.
  if (options_.port == 0) {
    port_ = server_->bind_to_any_port(options_.host);
    return port_ > 0;
  }
  // port_ is set before binding, so port() reports the requested port even when the bind fails.
  port_ = options_.port;
  return server_->bind_to_port(options_.host, options_.port);
}

bool DevServer::Start() {
  if (!Bind()) return false;
  // listen_after_bind blocks until stop(), so it runs on its own thread.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Polls in 1 ms steps, up to 5000 times (about 5 s), so that on a true result requests can be
  // sent at once.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(1ms);
  return server_->is_running();
}

// Blocks until Stop is called from another thread or a signal handler.
bool DevServer::Run() { return Bind() && server_->listen_after_bind(); }

void DevServer::Stop() {
  // `stopping_` is set first so that stalled handlers and slow providers leave their loops.
  // Without that, stop() and the join could wait for ever.
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

// Filters a copy made under the lock, so the lock is not held while filtering. The moves take from
// that copy only.
std::vector<Received> DevServer::Posts() const {
  std::vector<Received> out;
  for (Received& r : Requests())
    if (r.method == "POST") out.push_back(std::move(r));
  return out;
}

std::vector<Received> DevServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void DevServer::Record(Received r) {
  // Callers hold lock_.
  if (options_.logRequests) {
    // Printed while lock_ is held, so the log lines keep the same order as `requests_`.
    std::printf("%s %s%s%s\n", r.method.c_str(), r.path.c_str(), r.query.empty() ? "" : "?",
                r.query.c_str());
    std::fflush(stdout);
  }
  requests_.push_back(std::move(r));
}

void DevServer::ClearRequests() {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.clear();
}

void DevServer::SetFault(const std::string& path, const Fault& fault) {
  std::lock_guard<std::mutex> guard(lock_);
  // Only status, delay, stall and drop count. A Fault with just a body or a count, or "/a=0" from
  // AddFaultFromText, removes the path's fault.
  if (fault.status == 0 && fault.delayMs == 0 && !fault.stall && !fault.drop) faults_.erase(path);
  else faults_[path] = fault;
}

bool DevServer::AddFaultFromText(const std::string& text) {
  const auto eq = text.find('=');
  // The text must contain '=' and start with '/'. "=500" and "files=500" are refused.
  if (eq == std::string::npos || eq == 0 || text[0] != '/') return false;
  const std::string path = text.substr(0, eq), what = text.substr(eq + 1);
  Fault f;
  try {
    if (what == "stall") f.stall = true;
    else if (what == "drop") f.drop = true;
    else if (what.rfind("delay:", 0) == 0) f.delayMs = std::stoi(what.substr(6));
    else {
      // "/a=503:busy" gives status 503 with body "busy"; "/a=503" gives 503 with an empty body.
      // Something like "/a=oops" makes stoi throw.
      const auto colon = what.find(':');
      f.status = std::stoi(what.substr(0, colon));
      if (colon != std::string::npos) f.body = what.substr(colon + 1);
    }
  } catch (const std::exception&) {
    return false;
  }
  SetFault(path, f);
  return true;
}

void DevServer::ClearFaults() {
  std::lock_guard<std::mutex> guard(lock_);
  faults_.clear();
}

namespace {

// The query is cut from the raw target, so it stays as sent. get_header_value yields an empty
// string when the header is absent.
Received Describe(const httplib::Request& req) {
  Received r;
  r.method = req.method;
  r.path = req.path;
  const auto q = req.target.find('?');
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  r.contentType = req.get_header_value("Content-Type");
  for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
  return r;
}

std::string ReadFile(const fs::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  // `ok` reports only whether the file opened. On failure the returned text is empty.
  ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void DevServer::AddRoutes() {
  httplib::Server& s = *server_;
  // Requests without a body are recorded, and faults played, before routing;
  // POST routes record their body themselves (it is read after routing).
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The fault is copied out so that the waits below run without holding lock_.
    Fault fault;
    bool faulty = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // POST bodies are not read yet at this point, so POSTs are recorded later by the `post`
      // wrapper.
      if (req.method != "POST") Record(Describe(req));
      auto it = faults_.find(req.path);
      if (it != faults_.end()) {
        fault = it->second;
        faulty = true;
        // A count of 2 plays on two requests: the first lowers it to 1, the second to 0, which
        // removes the fault. A count of -1 or 0 is never lowered, so that fault plays every time.
        if (it->second.remaining > 0 && --it->second.remaining == 0) faults_.erase(it);
      }
    }
    if (!faulty) return httplib::Server::HandlerResponse::Unhandled;
    // Waits in 10 ms steps. delayMs 25 sleeps three times, about 30 ms. A stall waits until Stop.
    for (int waited = 0; (fault.stall || waited < fault.delayMs) && !stopping_; waited += 10)
      std::this_thread::sleep_for(10ms);
    if (fault.drop) {
      // A provider that gives up at once makes the server close the socket
      // after the headers: the client sees a connection dropped mid-answer.
      res.set_content_provider(1000, "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      return httplib::Server::HandlerResponse::Handled;
    }
    // A delay without a status falls through to the normal route once the wait is over.
    if (fault.status == 0) return httplib::Server::HandlerResponse::Unhandled;
    res.status = fault.status;
    res.set_content(fault.body, "text/html");
    return httplib::Server::HandlerResponse::Handled;
  });
  // Wraps a handler so that the request, with its body, is recorded under lock_ before the handler
  // runs.
  auto post = [this, &s](const std::string& pattern, httplib::Server::Handler handler) {
    s.Post(pattern, [this, handler](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        Received r = Describe(req);
        r.body = req.body;
        Record(std::move(r));
      }
      handler(req, res);
    });
  };

  // The requirements list and the per-variant configurations of the catalogue.
  // "{{base}}" in a document becomes this server's base URL, so that a
  // catalogue can point at itself whatever port it is served on.
  auto serveJson = [this](const fs::path& file, httplib::Response& res) {
    bool ok = false;
    // Annotate runs before the substitution because it only recognises URLs that still begin with
    // the literal "{{base}}/files/".
    std::string body = packages_->Annotate(ReadFile(file, ok));
    // Replaces every occurrence, where 8 is the length of "{{base}}". A document with no
    // placeholder passes through unchanged.
    for (size_t at; (at = body.find("{{base}}")) != std::string::npos;) body.replace(at, 8, BaseUrl());
    // The open result is only checked here, so a missing file still answers 404.
    if (!ok) {
      res.status = 404;
      res.set_content("<html><body>no such document</body></html>", "text/html");
      return;
    }
    res.set_content(body, "application/json");
  };
  s.Get("/api/int_qira_requires", [this, serveJson](const httplib::Request&, httplib::Response& res) {
    serveJson(options_.catalog / "requires.json", res);
  });
  // The captured name cannot contain '/', so the file it names always lies directly inside
  // config/. "/config/a" serves config/a.json.
  s.Get(R"(/config/([A-Za-z0-9_.-]+))", [this, serveJson](const httplib::Request& req,
                                                        httplib::Response& res) {
    serveJson(options_.catalog / "config" / (std::string(req.matches[1]) + ".json"), res);
  });

  // An error page: status 404 with an HTML body.
  s.Get("/notfound", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html");
  });

  // /redirect/N answers 302 to /redirect/N-1; /redirect/0 answers "done".
  s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    // /redirect/3 takes three 302 answers (to 2, 1 and 0) before "done".
    const int n = std::stoi(req.matches[1]);
    if (n == 0) {
      res.set_content("done", "text/plain");
    } else {
      res.set_redirect("/redirect/" + std::to_string(n - 1), 302);
    }
  });

  // A POST answered with a 302 to /echo, which reports the method and body.
  post("/post-redirect", [](const httplib::Request&, httplib::Response& res) {
    // Lets tests see what method and body a client sends after a 302 to a POST.
    res.set_redirect("/echo", 302);
  });
  post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    // Echoes the body back as plain text.
    res.set_content(req.body, "text/plain");
  });
  s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
    std::string out;
    // Lists each request header as "name: value" on its own line.
    for (const auto& [k, v] : req.headers) out += k + ": " + v + "\n";
    res.set_content(out, "text/plain");
  });

  // Accepts the request and never answers (until the server stops).
  auto stall = [this](const httplib::Request&, httplib::Response& res) {
    while (!stopping_) std::this_thread::sleep_for(20ms);
    // The 503 status is only set once the server is stopping, so a client never sees a normal
    // answer.
    res.status = 503;
  };
  s.Get("/stall", stall);
  post("/stall", stall);

  // Each usage-report path is recorded with its body by `post`, then handed to OnReport.
  for (const char* path : {"/api/clientevent", "/api/clientact", "/api/clientinstall", "/install",
                           "/uninstall"})
    post(path, [this](const httplib::Request& req, httplib::Response& res) { OnReport(req, res); });
  AddReportRoutes();

  // /slow/N: N bytes of a repeating pattern in 64 KiB pieces, 20 ms apart.
  s.Get(R"(/slow/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
    const size_t total = std::stoull(req.matches[1]);
    res.set_content_provider(
        total, "application/octet-stream",
        [this, total](size_t offset, size_t, httplib::DataSink& sink) {
          // Returning false ends the response, so Stop does not wait for a large body to finish.
          if (stopping_) return false;
          std::this_thread::sleep_for(20ms);
          // The final piece is shorter: /slow/100000 sends 65536 bytes, then 34464.
          const size_t n = std::min<size_t>(64 * 1024, total - offset);
          std::string chunk(n, '\0');
          // Byte values cycle through 0 to 250: the byte at offset 251 is 0 again.
          for (size_t i = 0; i < n; ++i) chunk[i] = static_cast<char>((offset + i) % 251);
          sink.write(chunk.data(), chunk.size());
          return true;
        });
  });

  // Package files: the --files folder, else the catalogue's own "files"; the
  // catalogue's "site" folder stands in for the product's web pages (licence,
  // contact). Mounts are looked at after the fault handler, before the routes.
  fs::path files = options_.files;
  std::error_code ec;
  // --files takes precedence. Otherwise the catalogue's files/ folder is used when it exists, and
  // with neither the package list is empty.
  if (files.empty() && !options_.catalog.empty() && fs::is_directory(options_.catalog / "files", ec))
    files = options_.catalog / "files";
  // PackageFiles shares `stopping_`, so its stalled or throttled downloads also end on Stop.
  // packages_ is set here, before any request, which matters because serveJson reads it.
  packages_ = std::make_unique<PackageFiles>(files, stopping_);
  packages_->AddRoutes(s);
  if (!options_.catalog.empty() && fs::is_directory(options_.catalog / "site", ec))
    s.set_mount_point("/", (options_.catalog / "site").string());
}

}  // namespace devserver
