// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "Process.h"

namespace {

// Qt's own options, as QGuiApplication, QApplication and the X11 platform
// take them (with one dash or two): known to the parser so that they are no
// error, hidden from the help, and left in the command line for Qt.
constexpr const char* QtOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowtitle",
    "title",
    "qwindowicon",
    "icon",
    "session",
    "style",
    "stylesheet",
    "display",
    "name",
    "visual",
    "qmljsdebugger",
};
constexpr const char* QtOptions[] = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "testability",
};

std::string HelpText(const std::string& Name) {
  return "Usage: " + Name +
         " [option...]\n"
         "Draws two straight lines, y = m*x + k and y = p*x + q, and shows the angle\n"
         "between them and the point where they cross.\n"
         "\n"
         "Options:\n"
         "  -h, --help          Show this help and exit.\n"
         "  -v, --version       Show the version and exit.\n"
         "  --debug-log=FILE    Append diagnostic lines with stack traces to FILE\n"
         "                      (the last such option counts).\n"
         "Qt's own options work too, for example -style NAME, -stylesheet FILE,\n"
         "-platform NAME, -reverse.\n"
         "\n"
         "Environment:\n"
         "  " +
         Name +
         "_debuglog=FILE\n"
         "                      The debug log when no --debug-log option names one.\n"
         "  LC_ALL, LC_NUMERIC, LANG\n"
         "                      The decimal separator of numbers.\n"
         "\n"
         "Exit status: 0 when the program is closed, 1 when no display can be\n"
         "opened, 2 for a wrong command line. The manual page " +
         Name + "(1) tells more.\n";
}

TCommandLineOutcome Error(const std::string& Name, const std::string& Message) {
  return {TCommandLineOutcome::TAction::Error,
          Name + ": " + Message + "\nTry '" + Name + " --help' for more information.\n"};
}

}  // namespace

TCommandLineOutcome ReadCommandLine(const std::vector<std::string>& Arguments,
                                    const std::string& ExeTitle) {
  // The debug log takes its file only as "--debug-log=FILE"; the parser's
  // other spellings would name a file the log never opens.
  for (size_t I = 1; I < Arguments.size() && Arguments[I] != "--"; ++I) {
    const std::string& Argument = Arguments[I];
    if (Argument == "--debug-log")
      return Error(ExeTitle, "Option '--debug-log' needs a file: --debug-log=FILE.");
    if (Argument.rfind("-debug-log", 0) == 0)
      return Error(ExeTitle, "Unknown option '" + Argument.substr(1) + "'; did you mean '-" +
                                 Argument + "'?");
  }

  QCommandLineParser Parser;
  // Qt's options are single-dash words ("-style"); so are ours then, and
  // "-hv" is no "-h -v".
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption Help({"h", "help"}, {});
  const QCommandLineOption Version({"v", "version"}, {});
  const QCommandLineOption DebugLog("debug-log", {}, "FILE");
  Parser.addOptions({Help, Version, DebugLog});
  for (const char* Name : QtOptionsWithValue) {
    QCommandLineOption Option(QString::fromLatin1(Name), {}, "VALUE");
    Option.setFlags(QCommandLineOption::HiddenFromHelp);
    Parser.addOption(Option);
  }
  for (const char* Name : QtOptions) {
    QCommandLineOption Option(QString::fromLatin1(Name));
    Option.setFlags(QCommandLineOption::HiddenFromHelp);
    Parser.addOption(Option);
  }

  QStringList List;
  for (const std::string& Argument : Arguments) List << QString::fromStdString(Argument);
  if (List.isEmpty()) List << QString::fromStdString(ExeTitle);
  if (!Parser.parse(List)) return Error(ExeTitle, Parser.errorText().toStdString());
  if (Parser.isSet(Help)) return {TCommandLineOutcome::TAction::Help, HelpText(ExeTitle)};
  if (Parser.isSet(Version))
    return {TCommandLineOutcome::TAction::Version, ExeTitle + " " LINES_VERSION "\n"};
  if (!Parser.positionalArguments().isEmpty())
    return Error(ExeTitle, "Unexpected argument '" +
                               Parser.positionalArguments().first().toStdString() +
                               "': the program reads no files.");
  return {};
}

std::optional<int> HandleCommandLine(int Argc, char** Argv) {
  // Started as a desktop starts it, with no argument: nothing to answer, and
  // the window comes without the parser's cost.
  if (Argc <= 1) return std::nullopt;
  std::vector<std::string> Arguments(Argv, Argv + Argc);
  const std::string ExeTitle = TitleFromPath(ProgramFile(Argc, Argv));
  const TCommandLineOutcome Outcome = ReadCommandLine(Arguments, ExeTitle);
  switch (Outcome.Action) {
    case TCommandLineOutcome::TAction::Run:
      return std::nullopt;
    case TCommandLineOutcome::TAction::Help:
    case TCommandLineOutcome::TAction::Version:
      std::fputs(Outcome.Text.c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case TCommandLineOutcome::TAction::Error:
      std::fputs(Outcome.Text.c_str(), stderr);
      return ExitUsage;
  }
  return std::nullopt;
}
