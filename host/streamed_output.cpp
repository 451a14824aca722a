#include "host/streamed_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "host/io/jpeg_io.h"
#include "host/io/png_io.h"
#include "host/io/row_gate.h"
#include "platform/file_replace.h"
#include "platform/temp_registry.h"

namespace gyhost {

namespace {

bool SameMetadata(const ImageMetadata& a, const ImageMetadata& b) {
  return a.icc == b.icc && a.exif == b.exif && a.xmp == b.xmp && a.text == b.text;
}

// The coded file's buffer on its way to the disk.
constexpr size_t kFileBuffer = size_t(1) << 18;

}  // namespace

StreamedOutput::StreamedOutput(ImageFormat format, ImageMetadata meta, const WriteOptions& options,
                               std::string output)
    : format_(format), meta_(std::move(meta)), options_(options), output_(std::move(output)) {}

StreamedOutput::~StreamedOutput() { Drop(); }

void StreamedOutput::Begin(const HostImage* picture) {
  Drop();
  if (format_ != ImageFormat::Png && format_ != ImageFormat::Jpeg) return;
  picture_ = picture;
  ready_.store(0);
  written_ = 0;
  stop_.store(false);
  coded_ = false;
  // No temporary, no thread: no stream, and the file is coded at the end.
  if (MakeTemporaryBeside(output_, &temp_, &slot_) != 0) {
    temp_.clear();
    return;
  }
  try {
    coder_ = std::thread([this] { Code(); });
  } catch (const std::exception&) {  // no thread, or not the memory for its state
    DropTemporary(temp_, slot_);
    temp_.clear();
    return;
  }
  live_ = true;
}

bool StreamedOutput::RowReady(void* self, int32_t y) {
  auto* s = static_cast<StreamedOutput*>(self);
  for (;;) {
    const uint32_t seen = s->signal_.load(std::memory_order_acquire);
    if (s->stop_.load(std::memory_order_acquire)) return false;
    if (y < s->ready_.load(std::memory_order_acquire)) return true;
    s->signal_.wait(seen, std::memory_order_acquire);
  }
}

void StreamedOutput::Code() {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kFileBuffer]);
  std::FILE* file = std::fopen(temp_.c_str(), "wb");
  if (!file) return;
  if (buffer) std::setvbuf(file, buffer.get(), _IOFBF, kFileBuffer);
  const RowGate gate{RowReady, this};
  std::string error;
  bool ok = false;
  // Nothing may leave this thread: an allocation that fails here drops the
  // stream, and the end codes the file again, where a failure is said.
  try {
    ok = format_ == ImageFormat::Png ? WritePng(file, *picture_, meta_, options_.pngLevel, gate, &error)
                                     : WriteJpeg(file, *picture_, meta_, gate, &error);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
  ok = std::fclose(file) == 0 && ok;
  coded_ = ok && !stop_.load();
}

void StreamedOutput::Writing(int32_t top, int32_t bottom, int32_t, int32_t) {
  if (live_ && top < ready_.load(std::memory_order_relaxed) && bottom > top) Drop();
}

void StreamedOutput::Wrote(int32_t top, int32_t bottom, int32_t left, int32_t right) {
  if (!live_ || bottom <= top || right <= left) return;
  // Part of a row, or rows out of turn, leave the stream where it is: a row
  // not yet coded may be written again, and one never written whole in its
  // turn stops the stream at the end.
  if (left != 0 || right != picture_->width || top > written_) return;
  written_ = std::max(written_, std::min(bottom, picture_->height));
  // The rows before this write's first are the coder's: the filter hands a
  // row back more than once while it starts its last pass, and only moving
  // on to the next says that a row is done.
  if (top > ready_.load(std::memory_order_relaxed)) Release(top);
}

void StreamedOutput::Release(int32_t rows) {
  ready_.store(rows, std::memory_order_release);
  signal_.fetch_add(1, std::memory_order_release);
  signal_.notify_all();
}

void StreamedOutput::Drop() {
  if (coder_.joinable()) {
    stop_.store(true, std::memory_order_release);
    signal_.fetch_add(1, std::memory_order_release);
    signal_.notify_all();
    coder_.join();
  }
  live_ = false;
  coded_ = false;
  if (!temp_.empty()) DropTemporary(temp_, slot_);
  temp_.clear();
  slot_ = -1;
}

bool StreamedOutput::Finish(const ImageMetadata& meta) {
  if (!live_ || !picture_ || written_ != picture_->height || !SameMetadata(meta, meta_)) {
    Drop();
    return false;
  }
  Release(picture_->height);
  coder_.join();
  live_ = false;
  // A file that did not code whole (a full disk) goes: the end codes it
  // again, and says why it cannot.
  if (!coded_) Drop();
  return coded_;
}

bool StreamedOutput::MoveTo(const std::string& path, std::string* error) {
  if (temp_.empty() || !coded_) {
    *error = "the coded file is gone";
    return false;
  }
  if (std::rename(temp_.c_str(), path.c_str()) != 0) {
    const int e = errno;
    *error = std::string("cannot move the coded file into place: ") + std::strerror(e);
    Drop();
    errno = e;
    return false;
  }
  // The name is the write's now, which removes it should the run stop.
  TempRegistryRemove(slot_);
  temp_.clear();
  slot_ = -1;
  coded_ = false;
  return true;
}

}  // namespace gyhost
