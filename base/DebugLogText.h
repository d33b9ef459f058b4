// SPDX-License-Identifier: MIT
#pragma once
// The debug log's text, apart from the file it goes to: how a message is
// escaped so that it keeps to its line, and the line that tells of reports
// dropped. Nothing here touches a file or the process.

#include <cstddef>
#include <string>
#include <string_view>

// Text as a log line shows it: a backslash doubled; a line feed, carriage
// return and tab as \n, \r and \t; any other control character as \x and two
// hexadecimal digits (\x1B, \x7F); and, beyond ASCII, the C1 controls, the
// line and paragraph separators and the bidirectional controls (which would
// show the line reordered) as \u and four (\u0085, \u2028, \u202E). Every
// other byte stays.
std::string EscapedForLog(std::string_view Text);

// The line, with its CR LF, that tells how many reports were dropped.
std::string DroppedReportsLine(std::size_t Count);
