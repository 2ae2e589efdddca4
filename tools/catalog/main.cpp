// qira-catalog: the installer's verdict on the documents its services publish.
#include <iostream>
#include <string>
#include <vector>

#include "tools/catalog/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return catalog::RunCatalog(args, std::cout, std::cerr);
}
