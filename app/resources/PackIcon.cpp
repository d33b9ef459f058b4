// SPDX-License-Identifier: MIT
// Build tool: turns one image of the application icon into the form the
// program embeds, so that start-up only copies pixels and decodes nothing.
//
//   pack_icon IN.png OUT
//
// OUT holds the width and the height as 32-bit little-endian numbers, then
// the pixels row by row as premultiplied ARGB32 in the build machine's byte
// order, which is the program's.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.png OUT\n", argv[0]);
    return 2;
  }
  QImageReader Reader(QString::fromLocal8Bit(argv[1]));
  const QImage Image = Reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (Image.isNull()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(Reader.errorString()));
    return 1;
  }
  QFile Out(QString::fromLocal8Bit(argv[2]));
  if (!Out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(Out.errorString()));
    return 1;
  }
  const std::uint32_t W = Image.width(), H = Image.height();
  const unsigned char Header[8] = {
      static_cast<unsigned char>(W),       static_cast<unsigned char>(W >> 8),
      static_cast<unsigned char>(W >> 16), static_cast<unsigned char>(W >> 24),
      static_cast<unsigned char>(H),       static_cast<unsigned char>(H >> 8),
      static_cast<unsigned char>(H >> 16), static_cast<unsigned char>(H >> 24)};
  bool Ok = Out.write(reinterpret_cast<const char*>(Header), 8) == 8;
  for (int Y = 0; Ok && Y < Image.height(); ++Y)
    Ok = Out.write(reinterpret_cast<const char*>(Image.constScanLine(Y)), W * 4) == W * 4;
  if (!Ok || !Out.flush()) {
    std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(Out.errorString()));
    return 1;
  }
  return 0;
}
