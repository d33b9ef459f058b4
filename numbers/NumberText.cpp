// SPDX-License-Identifier: MIT
// The number-format settings, shared by both conversions, and their reading
// from the locale. The conversions live in TextToReal.cpp and RealToText.cpp.

#include "NumberText.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

TFormatSettings FormatSettings;

void ReadFormatSettings() {
  TFormatSettings Settings;
  // A locale object of our own: the process's locale stays as it is.
  locale_t Numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (Numeric) {
    auto Take = [](const char* Text, char& Separator) {
      const size_t Length = Text ? std::strlen(Text) : 0;
      if (Length >= 1 && Length <= 3) Separator = Text[0];
    };
    Take(nl_langinfo_l(THOUSEP, Numeric), Settings.ThousandSeparator);
    Take(nl_langinfo_l(RADIXCHAR, Numeric), Settings.DecimalSeparator);
    freelocale(Numeric);
  }
  FormatSettings = Settings;
}
