// Placeholder until the error box lands: failures are written to stderr and
// the program goes on.
#include <QObject>

#include <cstdio>
#include <exception>

#include "Application.h"
#include "Exceptions.h"

void TApplication::HandleException(QObject*) {
  try {
    throw;
  } catch (const Exception& E) {
    std::fprintf(stderr, "%s\n", E.Message().c_str());
  } catch (...) {
  }
}

int TApplication::MessageBox(const std::string&, const std::string&, int) { return 1; }
