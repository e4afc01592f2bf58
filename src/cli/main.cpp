// varnelle-cli: Varnelle's commands for scripts and mod installers.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  varnelle::cli::Environment env;
  env.in = &std::cin;
  env.out = &std::cout;
  env.err = &std::cerr;
  std::error_code error;
  env.working_directory = std::filesystem::current_path(error).string();
  return varnelle::cli::Main(args, env);
}
