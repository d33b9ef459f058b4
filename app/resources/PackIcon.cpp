// SPDX-License-Identifier: MIT
// Build tool: turns the images of the application icon into the form the
// program embeds, which is the X11 desktop's own (_NET_WM_ICON), so that
// start-up neither decodes nor converts anything: it sends these bytes to
// the X server as they are.
//
//   pack_icon OUT IN.png...
//
// OUT holds, for each image in the order given, its width and its height,
// then its pixels row by row as ARGB32, each a 32-bit number in the build
// machine's byte order, which is the program's. The pixels are the image's
// as Qt paints an icon: premultiplied first, then taken back to straight
// alpha, the way a desktop icon has always been sent from an icon's pixmap.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT IN.png...\n", argv[0]);
    return 2;
  }
  std::vector<std::uint32_t> Property;
  for (int I = 2; I < argc; ++I) {
    QImageReader Reader(QString::fromLocal8Bit(argv[I]));
    const QImage Image = Reader.read()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .convertToFormat(QImage::Format_ARGB32);
    if (Image.isNull()) {
      std::fprintf(stderr, "%s: %s\n", argv[I], qPrintable(Reader.errorString()));
      return 1;
    }
    Property.push_back(static_cast<std::uint32_t>(Image.width()));
    Property.push_back(static_cast<std::uint32_t>(Image.height()));
    for (int Y = 0; Y < Image.height(); ++Y) {
      const auto* Row = reinterpret_cast<const std::uint32_t*>(Image.constScanLine(Y));
      Property.insert(Property.end(), Row, Row + Image.width());
    }
  }
  QFile Out(QString::fromLocal8Bit(argv[1]));
  const auto Bytes = static_cast<qint64>(Property.size() * sizeof(std::uint32_t));
  if (!Out.open(QIODevice::WriteOnly) ||
      Out.write(reinterpret_cast<const char*>(Property.data()), Bytes) != Bytes || !Out.flush()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(Out.errorString()));
    return 1;
  }
  return 0;
}
