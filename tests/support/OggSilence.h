// Ogg Vorbis sounds made at test time, for the tests that link libvorbisenc (it comes with
// SDL_mixer's development files).
#pragma once
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace engine_test {

// Ogg Vorbis silence at 8 kHz mono. With `claimedSamples` >= 0 the last page says the
// stream holds that many samples, whatever it holds.
inline std::string oggSilence(double seconds, long long claimedSamples = -1) {
  const long rate = 8000;
  vorbis_info info;
  vorbis_info_init(&info);
  // A failed set-up gives an empty string, which callers can tell from a real stream because that
  // starts with header pages.
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.0f) != 0) return {};
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::string out;
  ogg_page page;
  // Copies the page at once, since its pointers lead into the stream's own buffers and later calls
  // reuse them.
  auto write = [&out](const ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
    out.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
  };
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  // The three header packets go first, and the flush after them closes their page so that sound
  // data starts on a new one.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  while (ogg_stream_flush(&stream, &page) != 0) write(page);

  // One second is 8000 samples, handed over as 4096 and then 3904.
  const long total = static_cast<long>(seconds * rate);
  long done = 0;
  bool ended = false;
  while (!ended) {
    if (done < total) {
      const long n = std::min(total - done, 4096L);
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::memset(buffer[0], 0, static_cast<std::size_t>(n) * sizeof(float));
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    } else {
      // Writing zero samples tells the encoder that the input is over; without it no packet would
      // carry the end mark and the outer loop would not finish.
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        // The last packet's position becomes the last page's, which readers take as the stream's
        // length.
        if (packet.e_o_s && claimedSamples >= 0) packet.granulepos = claimedSamples;
        ogg_stream_packetin(&stream, &packet);
        while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
          write(page);
          ended = ogg_page_eos(&page) != 0;
        }
      }
    }
  }
  // Cleared in reverse order of set-up, as the block refers to the dsp state and that to the info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace engine_test
