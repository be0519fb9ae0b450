/*
 * Decodes a Theora clip from an Ogg file into RGBA pictures, one per call. openTheoraClip first
 * resolves the codec's functions at run time, then has the clip read its headers and start a
 * decoder; a clip is handed out only when both succeed. From then on file bytes go through the
 * sync state into pages, through the stream state into packets, and through the decoder into
 * planes that convert turns into pixels. Header reading and frame reading share these states, so
 * frames continue exactly where the headers stopped.
 */
#include "app/TheoraVideo.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/SdlLibraries.h"

namespace qp::app {

namespace {

// The decoder's libraries are opened on the first clip rather than linked: Debian's libtheora
// pulls in a drawing library that took about 5 ms to load before main() ran.
#define QP_THEORA_FUNCTIONS(X) X(th_comment_clear) X(th_comment_init) X(th_decode_alloc) X(th_decode_free) X(th_decode_headerin) X(th_decode_packetin) X(th_decode_ycbcr_out) X(th_info_clear) X(th_info_init) X(th_setup_free)
#define QP_OGG_FUNCTIONS(X) X(ogg_page_bos) X(ogg_page_serialno) X(ogg_stream_clear) X(ogg_stream_init) X(ogg_stream_packetout) X(ogg_stream_pagein) X(ogg_sync_buffer) X(ogg_sync_clear) X(ogg_sync_init) X(ogg_sync_pageout) X(ogg_sync_wrote)
// One pointer per listed function, typed by decltype from the library's own declaration, which
// needs no linking. A name added to a list gets both its member and its lookup in codec().
struct Codec {
#define QP_MEMBER(name) decltype(&::name) name = nullptr;
  QP_THEORA_FUNCTIONS(QP_MEMBER)
  QP_OGG_FUNCTIONS(QP_MEMBER)
#undef QP_MEMBER
  std::string problem;  // empty when every function was found
};

const Codec& codec() {
  // The static is filled on the first call and shared by all clips; C++ makes this initialisation
  // happen once even when threads race to it.
  static const Codec c = [] {
    Codec c;
    RuntimeLibrary theora{"libtheoradec.so.1"}, ogg{"libogg.so.0"};
#define QP_THEORA(name) theora.find(c.name, #name);
#define QP_OGG(name) ogg.find(c.name, #name);
    QP_THEORA_FUNCTIONS(QP_THEORA)
    QP_OGG_FUNCTIONS(QP_OGG)
#undef QP_OGG
#undef QP_THEORA
    c.problem = !theora.problem().empty() ? theora.problem() : ogg.problem();
    return c;
  }();
  return c;
}

class TheoraClip : public VideoClip {
 public:
  // Also runs after an open that stopped halfway, so what may not exist yet is tested before it is
  // released.
  ~TheoraClip() override {
    if (dec_) codec().th_decode_free(dec_);
    if (setup_) codec().th_setup_free(setup_);
    if (streamOpen_) codec().ogg_stream_clear(&stream_);
    codec().th_comment_clear(&comment_);
    codec().th_info_clear(&info_);
    codec().ogg_sync_clear(&sync_);
    if (file_) std::fclose(file_);
  }

  bool open(const std::string& path, std::string* error) {
    codec().ogg_sync_init(&sync_);
    codec().th_info_init(&info_);
    codec().th_comment_init(&comment_);
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return fail(error, "it cannot be opened");
    // Headers: find the Theora stream among the first pages and read its three header packets.
    int headers = 0;
    ogg_packet packet;
    while (headers < 3) {
      // Packets already in the stream are used up before another page is read. The loop stops at
      // the third header, leaving any packet behind it on the same page for nextFrame.
      if (streamOpen_) {
        const int r = codec().ogg_stream_packetout(&stream_, &packet);
        if (r < 0) return fail(error, "its stream is damaged");
        if (r > 0) {
          // Zero means a video packet came before the headers were complete, a negative value a
          // bad header; both end the opening.
          if (codec().th_decode_headerin(&info_, &comment_, &setup_, &packet) <= 0) return fail(error, "its headers are not Theora");
          ++headers;
          continue;
        }
      }
      ogg_page page;
      if (!nextPage(page)) return fail(error, "it ends before its headers");
      if (!streamOpen_ && codec().ogg_page_bos(&page)) {
        codec().ogg_stream_init(&stream_, codec().ogg_page_serialno(&page));
        streamOpen_ = true;
      }
      // The stream accepts only pages with the serial number it was opened with, so pages of an
      // interleaved sound stream are dropped here.
      if (streamOpen_) codec().ogg_stream_pagein(&stream_, &page);
    }
    // convert relies on this check: it treats whatever is not 4:4:4 as having half-width chroma.
    if (info_.pixel_fmt != TH_PF_420 && info_.pixel_fmt != TH_PF_422 && info_.pixel_fmt != TH_PF_444)
      return fail(error, "its pixel format is not one this decoder reads");
    dec_ = codec().th_decode_alloc(&info_, setup_);
    if (!dec_) return fail(error, "the decoder cannot start");
    return true;
  }

  int width() const override { return int(info_.pic_width); }
  int height() const override { return int(info_.pic_height); }
  double framesPerSecond() const override {
    // A zero denominator would divide by zero, so such a clip runs at 25; 30000 over 1001 gives
    // about 29.97.
    return info_.fps_denominator ? double(info_.fps_numerator) / info_.fps_denominator : 25.0;
  }

  bool nextFrame(std::vector<std::uint8_t>& rgba) override {
    ogg_packet packet;
    for (;;) {
      const int r = codec().ogg_stream_packetout(&stream_, &packet);
      if (r > 0) {
        ogg_int64_t granule = 0;
        const int d = codec().th_decode_packetin(dec_, &packet, &granule);
        // A duplicate packet carries no new picture; the previous one is converted again and still
        // counts as a frame, which keeps the clip's timing.
        if (d == 0 || d == TH_DUPFRAME) {
          convert(rgba);
          return true;
        }
        continue;  // a bad packet is skipped
      }
      ogg_page page;
      if (!nextPage(page)) return false;
      codec().ogg_stream_pagein(&stream_, &page);
    }
  }

 private:
  static bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
  }

  // The page points into the sync state's buffer, so it must be passed to the stream before the
  // next call. False means no more bytes could be read, at the end of the file or on a read error.
  bool nextPage(ogg_page& page) {
    while (codec().ogg_sync_pageout(&sync_, &page) != 1) {
      char* buffer = codec().ogg_sync_buffer(&sync_, 4096);
      const std::size_t n = std::fread(buffer, 1, 4096, file_);
      if (n == 0) return false;
      codec().ogg_sync_wrote(&sync_, long(n));
    }
    return true;
  }

  void convert(std::vector<std::uint8_t>& rgba) {
    th_ycbcr_buffer yuv;
    codec().th_decode_ycbcr_out(dec_, yuv);
    const int w = width(), h = height();
    rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    // Shifts from picture to chroma coordinates: in 4:2:0 the pixel at column 7, row 5 takes its
    // colour from column 3, row 2.
    const int xs = info_.pixel_fmt == TH_PF_444 ? 0 : 1, ys = info_.pixel_fmt == TH_PF_420 ? 1 : 0;
    for (int y = 0; y < h; ++y) {
      // The coded frame can be larger than the visible picture, which starts at pic_x, pic_y
      // inside it.
      const int fy = y + int(info_.pic_y);
      for (int x = 0; x < w; ++x) {
        const int fx = x + int(info_.pic_x);
        const double Y = yuv[0].data[fy * yuv[0].stride + fx] - 16.0;
        const double U = yuv[1].data[(fy >> ys) * yuv[1].stride + (fx >> xs)] - 128.0;
        const double V = yuv[2].data[(fy >> ys) * yuv[2].stride + (fx >> xs)] - 128.0;
        std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
        // Video-range YCbCr to RGB. Y 235 with neutral chroma gives 1.164 * 219, stored as 254;
        // with V at 240 red would reach about 433, hence the clamp before narrowing to a byte.
        p[0] = std::uint8_t(std::clamp(1.164 * Y + 1.596 * V, 0.0, 255.0));
        p[1] = std::uint8_t(std::clamp(1.164 * Y - 0.392 * U - 0.813 * V, 0.0, 255.0));
        p[2] = std::uint8_t(std::clamp(1.164 * Y + 2.017 * U, 0.0, 255.0));
        p[3] = 255;
      }
    }
  }

  std::FILE* file_ = nullptr;
  ogg_sync_state sync_{};
  ogg_stream_state stream_{};
  bool streamOpen_ = false;
  th_info info_{};
  th_comment comment_{};
  th_setup_info* setup_ = nullptr;
  th_dec_ctx* dec_ = nullptr;
};

}  // namespace

std::unique_ptr<VideoClip> openTheoraClip(const std::string& path, std::string* error) {
  // Checked before a clip exists, because even its destructor calls through these pointers.
  if (const std::string& problem = codec().problem; !problem.empty()) {
    if (error) *error = "its decoder cannot be loaded: " + problem;
    return nullptr;
  }
  auto clip = std::make_unique<TheoraClip>();
  if (!clip->open(path, error)) return nullptr;
  return clip;
}

}  // namespace qp::app
