// Makes the splash video from the game's own art: the cat walks across the dark screen and
// dances in the middle, encoded as Theora in Ogg with Debian's libtheora. Run by hand when the
// art changes; the clip is content (content/video/splash.ogv).
//
//   build/app/make_splash_clip content content/video/splash.ogv
#include <SDL.h>
#include <SDL_image.h>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Eight sprites are rasterised to RGBA up front, then 60 frames (4 s at 15 fps) are composed one
// at a time. Each frame is a flat background with one sprite blended in, converted to planar YCbCr
// and handed to the encoder. Packets from the encoder collect in an Ogg stream, and finished pages
// go to the output. The order matters: the encoder's header packets have to be drained before the
// first frame goes in.
constexpr int kWidth = 640, kHeight = 360, kFps = 15, kSeconds = 4;

struct Rgba {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;  // r g b a
};

// Returns an empty px when the file cannot be opened or drawn as SVG; main tests for that.
Rgba rasterise(const std::string& file, int size) {
  Rgba out;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return out;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
  SDL_RWclose(rw);
  if (!s) return out;
  // On a little-endian machine this format lies in memory as r, g, b, a bytes, the order blit and
  // the colour conversion index by.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  out.w = c->w;
  out.h = c->h;
  out.px.resize(std::size_t(c->w) * std::size_t(c->h) * 4);
  // Copied row by row because a surface's pitch may be larger than its width times 4, while px has
  // no gaps.
  for (int y = 0; y < c->h; ++y)
    std::memcpy(&out.px[std::size_t(y) * std::size_t(c->w) * 4], static_cast<std::uint8_t*>(c->pixels) + y * c->pitch,
                std::size_t(c->w) * 4);
  SDL_FreeSurface(c);
  return out;
}

// Blends by the sprite's alpha and skips pixels outside the frame, so the cat may start wholly off
// the left edge. Example: 200 over 20 at alpha 128 gives (25600 + 2540) / 255 = 110.
void blit(Rgba& frame, const Rgba& sprite, int x0, int y0) {
  for (int y = 0; y < sprite.h; ++y)
    for (int x = 0; x < sprite.w; ++x) {
      const int fx = x0 + x, fy = y0 + y;
      if (fx < 0 || fy < 0 || fx >= frame.w || fy >= frame.h) continue;
      const std::uint8_t* s = &sprite.px[(std::size_t(y) * std::size_t(sprite.w) + std::size_t(x)) * 4];
      std::uint8_t* d = &frame.px[(std::size_t(fy) * std::size_t(frame.w) + std::size_t(fx)) * 4];
      const int a = s[3];
      for (int k = 0; k < 3; ++k) d[k] = std::uint8_t((s[k] * a + d[k] * (255 - a)) / 255);
    }
}

// Without flush, libogg yields a page only once enough data has gathered; with it, whatever is
// pending comes out as a page. A short write returns false.
bool writePages(ogg_stream_state& os, FILE* out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
    if (std::fwrite(page.header, 1, std::size_t(page.header_len), out) != std::size_t(page.header_len)) return false;
    if (std::fwrite(page.body, 1, std::size_t(page.body_len), out) != std::size_t(page.body_len)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_splash_clip CONTENT_DIR OUTPUT.ogv\n");
    return 2;
  }
  const std::string content = argv[1];
  std::vector<Rgba> walk, dance;
  for (int i = 0; i < 4; ++i) {
    walk.push_back(rasterise(content + "/art/cat/walk" + std::to_string(i) + ".svg", 180));
    dance.push_back(rasterise(content + "/art/cat/dance" + std::to_string(i) + ".svg", 180));
    if (walk.back().px.empty() || dance.back().px.empty()) {
      std::fprintf(stderr, "make_splash_clip: the cat's pictures in %s/art/cat cannot be read\n", content.c_str());
      return 1;
    }
  }

  th_info info;
  th_info_init(&info);
  // Theora codes whole 16-pixel blocks, so sizes round up: 640 stays, 360 becomes 368. The pic
  // fields keep the visible size.
  info.frame_width = (kWidth + 15) & ~15;
  info.frame_height = (kHeight + 15) & ~15;
  info.pic_width = kWidth;
  info.pic_height = kHeight;
  info.pic_x = 0;
  info.pic_y = 0;
  info.fps_numerator = kFps;
  info.fps_denominator = 1;
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.quality = 40;
  info.target_bitrate = 0;
  th_enc_ctx* enc = th_encode_alloc(&info);
  if (!enc) {
    std::fprintf(stderr, "make_splash_clip: the encoder refused its settings\n");
    return 1;
  }
  // Opened only after the art and encoder are ready, so a failure there leaves an existing clip
  // untouched.
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "make_splash_clip: %s cannot be written\n", argv[2]);
    return 1;
  }
  ogg_stream_state os;
  ogg_stream_init(&os, 0x51505331);
  th_comment comment;
  th_comment_init(&comment);
  // Reused for every packet: ogg_stream_packetin copies the data into the stream.
  ogg_packet op;
  while (th_encode_flushheader(enc, &comment, &op) > 0) ogg_stream_packetin(&os, &op);
  // Flushed so that frame data begins on a fresh page after the headers.
  writePages(os, out, true);

  const int fw = int(info.frame_width), fh = int(info.frame_height);
  std::vector<std::uint8_t> Y(std::size_t(fw * fh)), Cb(std::size_t(fw * fh / 4)), Cr(std::size_t(fw * fh / 4));
  const int frames = kFps * kSeconds;
  for (int f = 0; f < frames; ++f) {
    Rgba frame{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t(kWidth * kHeight * 4))};
    for (std::size_t i = 0; i < frame.px.size(); i += 4) {
      frame.px[i] = 0x14;
      frame.px[i + 1] = 0x0C;
      frame.px[i + 2] = 0x1C;
      frame.px[i + 3] = 255;
    }
    // Walk in from the left for two seconds, then dance in the middle.
    const double t = double(f) / kFps;
    // Half the 180-pixel sprite left of the middle: 320 - 90 = 230.
    const int centre = kWidth / 2 - 90;
    // The left edge runs from -180 towards 230. At frame 15, t is 1, so x is 25 and the picture is
    // 15 / 2 % 4 = 3.
    if (t < 2) blit(frame, walk[std::size_t(f / 2 % 4)], int(-180 + (centre + 180) * t / 2), kHeight / 2 - 70);
    else blit(frame, dance[std::size_t(f / 3 % 4)], centre, kHeight / 2 - 70);
    // Video-range black; the eight padding rows below the picture keep it.
    std::fill(Y.begin(), Y.end(), 16);
    std::fill(Cb.begin(), Cb.end(), 128);
    std::fill(Cr.begin(), Cr.end(), 128);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = &frame.px[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
        const double r = p[0], g = p[1], b = p[2];
        // Scales to video range: white comes out as 235, the background as 29.
        Y[std::size_t(y * fw + x)] = std::uint8_t(std::clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b, 0.0, 255.0));
        // Chroma has half the resolution each way, taken from the top left pixel of each 2x2
        // block.
        if (x % 2 == 0 && y % 2 == 0) {
          Cb[std::size_t((y / 2) * (fw / 2) + x / 2)] = std::uint8_t(std::clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b, 0.0, 255.0));
          Cr[std::size_t((y / 2) * (fw / 2) + x / 2)] = std::uint8_t(std::clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b, 0.0, 255.0));
        }
      }
    th_ycbcr_buffer buf;
    buf[0] = {fw, fh, fw, Y.data()};
    buf[1] = {fw / 2, fh / 2, fw / 2, Cb.data()};
    buf[2] = {fw / 2, fh / 2, fw / 2, Cr.data()};
    if (th_encode_ycbcr_in(enc, buf) != 0) {
      std::fprintf(stderr, "make_splash_clip: frame %d was refused\n", f);
      return 1;
    }
    while (th_encode_packetout(enc, f == frames - 1, &op) > 0) ogg_stream_packetin(&os, &op);
    writePages(os, out, false);
  }
  // Writes the last, partly filled page before the file closes.
  writePages(os, out, true);
  std::fclose(out);
  ogg_stream_clear(&os);
  th_comment_clear(&comment);
  th_encode_free(enc);
  th_info_clear(&info);
  std::printf("make_splash_clip: %d frames of %dx%d at %d fps written to %s\n", frames, kWidth, kHeight, kFps, argv[2]);
  return 0;
}
