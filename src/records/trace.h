// The plain trace of the work: one line per event. The trace can be larger than the output,
// so lines are gathered in a buffer and written in large pieces, never flushed per line; a
// piece larger than the buffer is written through, so that a huge value is not held again.
#pragma once

#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace ondrel {

class Trace {
public:
    // When `errors` is given and `out` stops taking lines (a closed pipe), that is said there
    // once and the trace goes on unwritten: the trace is a side channel of the conversion.
    explicit Trace(std::ostream& out, std::ostream* errors = nullptr) : out_(out), errors_(errors) {
        buffer_.reserve(kFlushAt + 4096);
    }
    ~Trace() { flush(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Texts, numbers, and anything with an append_trace_text(std::string&, const T&).
    template <typename... Pieces>
    void line(const Pieces&... pieces) {
        // A quiet trace (a stream without a buffer) or a lost one makes no text at all.
        if (silent()) return;
        (append(pieces), ...);
        buffer_ += '\n';
        if (buffer_.size() >= kFlushAt) write_out();
    }

    // A line given in parts, for a text that comes in pieces: each part, then end_line.
    void line_part(std::string_view part) {
        if (!silent()) add_text(part);
    }
    void end_line() {
        if (silent()) return;
        buffer_ += '\n';
        if (buffer_.size() >= kFlushAt) write_out();
    }

    // What append_trace_text adds a line's text to.
    class Text {
    public:
        explicit Text(Trace& trace) : trace_(trace) {}
        Text& operator+=(std::string_view piece) {
            trace_.add_text(piece);
            return *this;
        }
        Text& operator+=(char c) {
            trace_.buffer_ += c;
            return *this;
        }

    private:
        Trace& trace_;
    };

    // Nothing traced is written anywhere.
    bool silent() const { return lost_ || out_.rdbuf() == nullptr; }

    void flush() {
        write_out();
        if (!lost_) out_.flush();
        notice_loss();
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;

    void add_text(std::string_view piece) {
        if (piece.size() < kFlushAt) {
            buffer_ += piece;
            return;
        }
        write_out();
        if (!lost_) out_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        notice_loss();
    }

    template <typename T>
    void append(const T& part) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            add_text(std::string_view(part));
        } else if constexpr (std::is_same_v<T, char>) {
            buffer_ += part;
        } else if constexpr (std::is_integral_v<T>) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, part).ptr;
            buffer_.append(digits, end);
        } else {
            Text text(*this);
            append_trace_text(text, part);
        }
    }

    void write_out() {
        if (buffer_.empty()) return;
        if (!lost_) out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        notice_loss();
    }

    void notice_loss() {
        if (lost_ || !errors_ || out_.good()) return;
        lost_ = true;
        *errors_ << "The trace cannot be written (standard output is closed); the conversion "
                    "goes on without it\n";
    }

    std::ostream& out_;
    std::ostream* errors_;
    bool lost_ = false;
    std::string buffer_;
};

}  // namespace ondrel
