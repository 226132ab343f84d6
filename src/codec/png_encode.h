// The PNG and APNG writer: per-row filter choice and piecewise deflate, both on the task pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/scene.h"

namespace cv::codec {

// PNG filter types, in the order that breaks ties (a later type must be strictly cheaper).
enum class PngFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Image data is compressed in independent pieces of this many filtered bytes.
inline constexpr size_t kDeflatePiece = 262144;

// One filter on one row of RGBA8 (4 bytes per pixel); `prior` is the raw row above (zeros for the
// first row). Writes row_bytes bytes to `out`.
void apply_filter(PngFilter type, const uint8_t* row, const uint8_t* prior, uint8_t* out,
                  size_t row_bytes);

// Sum of the bytes read as signed values, in absolute value: the filter-choice heuristic.
uint64_t filter_cost(const uint8_t* filtered, size_t n);

// Filtered image data: per row the cheapest filter's type byte followed by the filtered row.
Bytes filter_scanlines(const uint8_t* pixels, size_t row_bytes, size_t height);
// The same into `out`, which holds height x (row_bytes + 1) bytes.
void filter_scanlines_into(const uint8_t* pixels, size_t row_bytes, size_t height, uint8_t* out);

// A complete zlib stream (header, pieces, combined Adler-32) of the filtered data.
Bytes deflate_parallel(const Bytes& filtered);
Bytes deflate_parallel(const uint8_t* data, size_t size);

// Filtering and compression of one frame.
Bytes frame_zlib(const uint8_t* pixels, size_t row_bytes, size_t height);

// Pixels per metre for a dpi, rounded and clamped into the u32 range.
uint32_t pixels_per_metre(double dpi);

void write_chunk(Bytes& out, const char type[4], const uint8_t* data, size_t len);
void write_ihdr(Bytes& out, uint32_t width, uint32_t height);
void write_phys(Bytes& out, uint32_t pixels_per_metre);
void write_fctl(Bytes& out, uint32_t sequence, uint32_t width, uint32_t height, uint16_t delay_num,
                uint16_t delay_den);

// The message of a frame whose buffer does not hold row_bytes x height bytes.
std::optional<std::string> check_frame_len(size_t length, size_t row_bytes, uint32_t width,
                                           uint32_t height, const std::string& label);

// `pixels` are straight-alpha RGBA8.
Result<Bytes> encode_png(const Bytes& pixels, uint32_t width, uint32_t height, double dpi);
Result<Bytes> encode_apng(const std::vector<Bytes>& frames, uint32_t width, uint32_t height,
                          double dpi, uint16_t delay_num, uint16_t delay_den, bool infinite);

}  // namespace cv::codec
