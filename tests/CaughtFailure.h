// SPDX-License-Identifier: MIT
#pragma once
// A caught failure named one way for every test: its class and its message.

#include <exception>
#include <ostream>
#include <string>

#include "Exceptions.h"

struct TCaughtFailure {
  std::string Class;  // "?" for anything that is not one of the failure classes
  std::string Message;
  bool operator==(const TCaughtFailure&) const = default;
};

inline void PrintTo(const TCaughtFailure& Failure, std::ostream* Out) {
  *Out << Failure.Class << " \"" << Failure.Message << "\"";
}

// The most derived failure class of E that the program raises.
inline TCaughtFailure Describe(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const EDivByZero& X) {
    return {"EDivByZero", X.Message()};
  } catch (const EOverflow& X) {
    return {"EOverflow", X.Message()};
  } catch (const EInvalidOp& X) {
    return {"EInvalidOp", X.Message()};
  } catch (const EConvertError& X) {
    return {"EConvertError", X.Message()};
  } catch (const EOutOfResources& X) {
    return {"EOutOfResources", X.Message()};
  } catch (const Exception& X) {
    return {"Exception", X.Message()};
  } catch (...) {
    return {"?", ""};
  }
}
