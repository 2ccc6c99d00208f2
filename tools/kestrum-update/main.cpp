/*
 * Hands the arguments, less the program's name, to kupdate::run and returns its exit code.
 */
#include <iostream>

#include "update_tool.h"

int main(int argc, char** argv) {
  return kupdate::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
