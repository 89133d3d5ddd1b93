#include <QApplication>
#include <string>
#include <vector>

#include "ui/startup.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  orvanel::AppSetup setup;
  for (int i = 1; i < argc; ++i) setup.arguments.emplace_back(argv[i]);
  return orvanel::StartUp(std::move(setup));
}
