#include "tools/catalog/source.h"

#include <fstream>
#include <sstream>

#include "app/http_request.h"

namespace catalog {

bool IsAddress(const std::string& text) {
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

Source ReadSource(const std::string& fileOrAddress) {
  Source s;
  if (IsAddress(fileOrAddress)) {
    http::Response r = http::Get(fileOrAddress);
    // Only a transport error fails here. An HTTP error status such as 404 still counts as read,
    // with the status kept.
    if (r.error != 0) {
      s.error = r.errorMessage;
      return s;
    }
    s.ok = true;
    s.status = r.status;
    s.body = std::move(r.body);
    return s;
  }
  std::ifstream in(fileOrAddress, std::ios::binary);
  if (!in) {
    s.error = "cannot open " + fileOrAddress;
    return s;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    s.error = "cannot read " + fileOrAddress;
    return s;
  }
  s.ok = true;
  s.body = std::move(text).str();
  return s;
}

}  // namespace catalog
