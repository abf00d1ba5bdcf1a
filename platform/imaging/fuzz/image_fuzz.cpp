// One reader of the imaging layer (chosen when the target is built) on any bytes: it gives a
// page or a reason, never crashes, leaks or reads outside its buffers. A page it gives is
// copied and whitened in part, so that the pixels it decoded are all touched.
#include "codecs.h"
#include "imaging/image.h"
#include "memory_file.h"

#if !defined(CORV_FUZZ_CODEC_load)
namespace {

using imaging::detail::DecodeResult;

DecodeResult read(const std::string& path) {
#if defined(CORV_FUZZ_CODEC_bmp)
  return imaging::detail::read_bmp(path);
#elif defined(CORV_FUZZ_CODEC_png)
  return imaging::detail::read_png(path);
#elif defined(CORV_FUZZ_CODEC_jpeg)
  return imaging::detail::read_jpeg(path);
#elif defined(CORV_FUZZ_CODEC_tiff)
  return imaging::detail::read_tiff(path);
#elif defined(CORV_FUZZ_CODEC_jpeg2000)
  return imaging::detail::read_jpeg2000(path, imaging::Format::Jp2);
#else
  return {};
#endif
}

}  // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::write_input(data, size, "page");
#if defined(CORV_FUZZ_CODEC_load)
  imaging::LoadResult loaded = imaging::Image::load(path);
  if (loaded) {
    imaging::Image page = loaded.image.copy();
    page.select_rectangle(0, 0, page.width() / 2, page.height() / 2);
    page.whiten_selection();
  } else if (loaded.error.empty()) {
    __builtin_trap();  // a failure always says why
  }
#else
  const DecodeResult decoded = read(path);
  if (!decoded.page && decoded.error.empty()) __builtin_trap();
#endif
  return 0;
}
