// Reads one message of the named root with the generated model and writes it
// back: round_trip ROOT INPUT OUTPUT. Failures go to standard error, status 1.
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Model.hpp"

// Holds the whole input in memory, so main can check afterwards whether the message used every
// byte.
class BytesInput : public InputStream {
public:
  explicit BytesInput(std::vector<char> bytes) : bytes(bytes), position(0) {}
  void readBytes(char *buffer, size_t byteCount) override {
    // Comparing against the bytes left, rather than adding byteCount to position, cannot overflow;
    // a request longer than what remains throws before anything is copied.
    if (byteCount > bytes.size() - position) {
      throw std::runtime_error("Unexpected end of input");
    }
    for (size_t i = 0; i < byteCount; i++) {
      buffer[i] = bytes[position++];
    }
  }
  // True only once every byte has been consumed; main treats any leftover as an error.
  bool atEnd() const { return position == bytes.size(); }

private:
  std::vector<char> bytes;
  size_t position;
};

// Gathers everything writeTo produces, so the file is written in one go and only after every check
// passes.
class BytesOutput : public OutputStream {
public:
  void writeBytes(const char *buffer, size_t byteCount) override {
    bytes.insert(bytes.end(), buffer, buffer + byteCount);
  }
  void flush() override {}
  std::vector<char> bytes;
};

int main(int argc, char **argv) {
  if (argc != 4) {
    std::cerr << "usage: round_trip ROOT INPUT OUTPUT" << std::endl;
    return 2;
  }
  std::string root = argv[1];
  try {
    std::ifstream in(argv[2], std::ios::binary);
    // An input that cannot be opened gives an empty buffer here, not an error.
    BytesInput input(std::vector<char>(std::istreambuf_iterator<char>(in), {}));
    BytesOutput output;
    if (root == "ServerMessage") {
      ServerMessage::readFrom(input)->writeTo(output);
    } else if (root == "ClientMessage") {
      ClientMessage::readFrom(input)->writeTo(output);
    } else if (root == "DebugState") {
      DebugState::readFrom(input).writeTo(output);
    } else {
      throw std::runtime_error("Unknown root " + root);
    }
    // Checked before the output file is opened, so a rejected message leaves no output file
    // behind.
    if (!input.atEnd()) {
      throw std::runtime_error("Bytes left after the message");
    }
    std::ofstream out(argv[3], std::ios::binary);
    out.write(output.bytes.data(), static_cast<std::streamsize>(output.bytes.size()));
    out.flush();
    // Failed writes and a failed flush both leave the stream in the failed state tested here.
    if (!out) {
      throw std::runtime_error("Cannot write the output");
    }
  } catch (const std::exception &e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  return 0;
}
