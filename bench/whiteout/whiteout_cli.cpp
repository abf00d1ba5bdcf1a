// What the editor does to a page, without its window: open, whiten rectangles, save (a JPEG at
// quality 90, any other page in its own format). Prints the heap the work needed above what the
// process held before, and the decoded page's size.
//
//   bench_whiteout_cli PAGE OUT X1,Y1,X2,Y2 ...
#include <cstdio>
#include <string>

#include "cvnwhite_doc.h"
#include "heap_meter.h"
#include "ui/dialogs.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_whiteout_cli PAGE OUT X1,Y1,X2,Y2 ...\n");
    return 2;
  }
  ui::ScriptedDialogService dialogs;  // any message is a failure, shown below
  ui::ScopedDialogService scope(dialogs);
  const long long before = heap_meter::Live();
  heap_meter::ResetPeak();
  long long decoded = 0;
  {
    cvnwhite::CCvnwhiteDoc doc;
    if (!doc.OnOpenDocument(argv[1])) {
      std::fprintf(stderr, "%s\n", dialogs.Transcript().c_str());
      return 1;
    }
    const imaging::Image& page = doc.page();
    decoded = static_cast<long long>(page.width()) * page.height() * page.bits_per_pixel() / 8;
    for (int i = 3; i < argc; ++i) {
      imaging::PixelRect r;
      if (std::sscanf(argv[i], "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom) != 4) {
        std::fprintf(stderr, "bad rectangle %s\n", argv[i]);
        return 2;
      }
      doc.WhitenPagePixels(r);
    }
    if (!doc.OnSaveDocument(argv[2])) {
      std::fprintf(stderr, "%s\n", dialogs.Transcript().c_str());
      return 1;
    }
  }
  std::printf("heap %lld decoded %lld\n", heap_meter::Peak() - before, decoded);
  return 0;
}
