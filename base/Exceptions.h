// SPDX-License-Identifier: MIT
#pragma once
// The failure classes. Every failure of the program is one of these objects,
// thrown as a C++ exception and carrying its message (UTF-8). Nothing of the
// program's own catches them except the one delivery point of the window
// (TApplication::DeliverMessage), which hands them to the failure reporting.
//
// The hierarchy, spelled as the program has always spelled it:
//
//   Exception
//   ├── EExternal              failures made by the floating-point checks
//   │   ├── EInterror
//   │   │   └── EDivByZero     "Division by zero" (floating-point too)
//   │   └── EMathError
//   │       ├── EOverflow      "Floating point overflow"
//   │       └── EInvalidOp     "Invalid floating point operation"
//   ├── EConvertError          a text that is not a number
//   └── EOutOfResources        no drawing surface for the paint box
//
// Each object made while a debug log is open records the return addresses of
// the routines it arose in (innermost first), for the log's stack trace;
// without a log it records none, which keeps a failure cheap.

#include <exception>
#include <string>
#include <utility>
#include <vector>

class Exception : public std::exception {
 public:
  // Never inlined: where it returns to is where the failure arose.
  [[gnu::noinline]] explicit Exception(std::string Message);
  const char* what() const noexcept override { return Message_.c_str(); }
  const std::string& Message() const noexcept { return Message_; }
  // Where the failure arose, then the return addresses of the routines it
  // was raised from, innermost first; empty when it was made without a log.
  const std::vector<void*>& Addresses() const noexcept { return Addresses_; }

 private:
  std::string Message_;
  std::vector<void*> Addresses_;
};

// Stack traces are taken where the build defines LINES_STACK_TRACES: not in
// WebAssembly, whose code has no return addresses to take and no debug log
// to write them to. There a failure is its class and its message.
#ifdef LINES_STACK_TRACES
// The return addresses on the stack from Site outwards, innermost first.
// Site is a return address into the routine the trace is to begin in; when
// it is not on the stack, the trace begins where the routine that asks for
// it was called.
[[gnu::noinline]] std::vector<void*> StackTraceFrom(const void* Site);

// Makes the failures made while it lives begin their stack trace at Site, a
// return address into the routine they are raised for. A helper that raises
// on behalf of its caller (RaiseFault, for the operation that met a fault)
// takes itself out of the trace this way:
//
//   RAISE_FOR_CALLER();
//   throw EOverflow("Floating point overflow");
class TRaiseSite {
 public:
  explicit TRaiseSite(void* Site) noexcept;
  ~TRaiseSite();
  TRaiseSite(const TRaiseSite&) = delete;
  TRaiseSite& operator=(const TRaiseSite&) = delete;

 private:
  void* Previous_;
};
#define RAISE_FOR_CALLER() TRaiseSite RaiseForCaller_(__builtin_return_address(0))
#else
#define RAISE_FOR_CALLER() static_cast<void>(0)
#endif

// The constructors are forced inline so that no frame of theirs lies between
// the place that makes a failure and Exception's constructor, which takes
// that place as the first address of the stack trace.
#define DECLARE_FAILURE_CLASS(Name, Base)                                                   \
  class Name : public Base {                                                                \
   public:                                                                                  \
    [[gnu::always_inline]] explicit Name(std::string Message) : Base(std::move(Message)) {} \
  }

DECLARE_FAILURE_CLASS(EExternal, Exception);
DECLARE_FAILURE_CLASS(EInterror, EExternal);
DECLARE_FAILURE_CLASS(EDivByZero, EInterror);
DECLARE_FAILURE_CLASS(EMathError, EExternal);
DECLARE_FAILURE_CLASS(EOverflow, EMathError);
DECLARE_FAILURE_CLASS(EInvalidOp, EMathError);
DECLARE_FAILURE_CLASS(EConvertError, Exception);
DECLARE_FAILURE_CLASS(EOutOfResources, Exception);

#undef DECLARE_FAILURE_CLASS
