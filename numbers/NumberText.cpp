// SPDX-License-Identifier: MIT
// The number-format settings, shared by both conversions, and their reading
// from the locale. The conversions live in TextToReal.cpp and RealToText.cpp.

#include "NumberText.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

TFormatSettings FormatSettings;

TFormatSettings FormatSettingsFrom(const char* DecimalSeparator, const char* ThousandSeparator) {
  // Only a separator of one ASCII character is taken: the first byte of a
  // longer one (the two bytes of U+066B, the three of a narrow no-break
  // space) would be half a character, in every result and in every text
  // typed. Otherwise the default stays. Should the thousand separator then
  // equal the decimal separator, it is the one that gives way: it is never
  // written, and one equal to the decimal separator is never looked for.
  auto Take = [](const char* Text, char& Separator) {
    if (Text && Text[0] != '\0' && Text[1] == '\0' && static_cast<unsigned char>(Text[0]) < 0x80)
      Separator = Text[0];
  };
  TFormatSettings Settings;
  Take(ThousandSeparator, Settings.ThousandSeparator);
  Take(DecimalSeparator, Settings.DecimalSeparator);
  return Settings;
}

void ReadFormatSettings() {
  TFormatSettings Settings;
  // A locale object of our own: the process's locale stays as it is.
  locale_t Numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (Numeric) {
    // Copied at once: a later call may overwrite what an earlier one gave.
    auto Item = [Numeric](nl_item Which) {
      const char* Text = nl_langinfo_l(Which, Numeric);
      return std::string(Text ? Text : "");
    };
    const std::string Decimal = Item(RADIXCHAR), Thousand = Item(THOUSEP);
    Settings = FormatSettingsFrom(Decimal.c_str(), Thousand.c_str());
    freelocale(Numeric);
  }
  FormatSettings = Settings;
}
