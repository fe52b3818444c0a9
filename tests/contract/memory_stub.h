// An in-memory stand-in for the host library's stub, for testing the contract
// without a peer: a world state in byte order of keys, a record of every
// request made, chosen requests answered with a failure, and range scans
// answered in batches of a chosen size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shim/composite_key.h"
#include "shim/stub.h"

namespace vantrel::testing {

// One request the stub was asked to send to the peer. Composite-key forming
// is local and is not a request.
struct Request {
  enum class Kind { kGetState, kPutState, kRange, kNext };
  Kind kind;
  std::string key;    // the key; for a range, its start key
  std::string value;  // the value written; for a range, its end key

  bool operator==(const Request&) const = default;

  static Request Get(std::string key) {
    return {Kind::kGetState, std::move(key), {}};
  }
  static Request Put(std::string key, std::string value) {
    return {Kind::kPutState, std::move(key), std::move(value)};
  }
  static Request Range(std::string start, std::string end) {
    return {Kind::kRange, std::move(start), std::move(end)};
  }
  static Request Next() { return {Kind::kNext, {}, {}}; }
};

inline std::ostream& operator<<(std::ostream& out, const Request& request) {
  static constexpr const char* kNames[] = {
      "GET_STATE", "PUT_STATE", "GET_STATE_BY_RANGE", "QUERY_STATE_NEXT"};
  return out << kNames[static_cast<int>(request.kind)] << "(" << request.key
             << ", " << request.value << ")";
}

class MemoryStub final : public shim::Stub {
 public:
  using World = std::map<std::string, std::string>;

  MemoryStub() = default;
  explicit MemoryStub(std::vector<std::string> arguments)
      : arguments_(std::move(arguments)) {}

  void SetArguments(std::vector<std::string> arguments) {
    arguments_ = std::move(arguments);
  }

  World& world() { return world_; }
  const std::vector<Request>& requests() const { return requests_; }
  void ClearRequests() {
    requests_.clear();
    failures_.clear();
  }

  // The request with this index (counted from the first one recorded) is
  // answered with a failure carrying text.
  void FailRequest(size_t index, std::string text) {
    failures_[index] = std::move(text);
  }

  // Entries per batch of a range answer; the peer's own size is 100.
  void SetBatchSize(size_t size) { batch_size_ = std::max<size_t>(size, 1); }

  // The first batch of the next range answer holds no entry but says more
  // follow.
  void AnswerEmptyBatchWithMore() { empty_batch_with_more_ = true; }

  std::pair<std::string, std::vector<std::string>> GetFunctionAndParameters()
      const override {
    if (arguments_.empty()) return {};
    return {arguments_.front(),
            std::vector<std::string>(arguments_.begin() + 1, arguments_.end())};
  }

  shim::Result<std::optional<std::string>> GetState(
      std::string_view key) override {
    if (auto failed = Record(Request::Get(std::string(key)))) {
      return shim::Fail(*failed);
    }
    auto found = world_.find(std::string(key));
    if (found == world_.end()) return std::optional<std::string>();
    return std::optional<std::string>(found->second);
  }

  shim::Result<void> PutState(std::string_view key,
                              std::string_view value) override {
    if (key.empty()) return shim::Fail("key must not be an empty string");
    if (auto failed =
            Record(Request::Put(std::string(key), std::string(value)))) {
      return shim::Fail(*failed);
    }
    world_[std::string(key)] = std::string(value);
    return {};
  }

  shim::Result<std::string> CreateCompositeKey(
      std::string_view object_type,
      const std::vector<std::string>& attributes) override {
    return shim::CreateCompositeKey(object_type, attributes);
  }

  shim::Result<std::unique_ptr<shim::StateIterator>>
  GetStateByPartialCompositeKey(
      std::string_view object_type,
      const std::vector<std::string>& attributes) override {
    auto start = shim::CreateCompositeKey(object_type, attributes);
    if (!start) return shim::Fail(start.error());
    std::string end = shim::RangeEndKey(*start);
    if (auto failed = Record(Request::Range(*start, end))) {
      return shim::Fail(*failed);
    }
    std::vector<shim::KV> entries;
    for (auto it = world_.lower_bound(*start);
         it != world_.end() && it->first < end; ++it) {
      entries.push_back({"", it->first, it->second});
    }
    std::unique_ptr<shim::StateIterator> scan = std::make_unique<Scan>(
        *this, std::move(entries), batch_size_, empty_batch_with_more_);
    empty_batch_with_more_ = false;
    return scan;
  }

 private:
  // Walks a snapshot of the range batch by batch, fetching the next batch
  // when the last entry of one is taken, as the host library does.
  class Scan final : public shim::StateIterator {
   public:
    Scan(MemoryStub& stub, std::vector<shim::KV> entries, size_t batch_size,
         bool empty_first)
        : stub_(stub),
          entries_(std::move(entries)),
          batch_size_(batch_size),
          batch_end_(empty_first ? 0 : std::min(batch_size, entries_.size())),
          has_more_(empty_first || batch_end_ < entries_.size()) {}

    bool HasNext() override { return position_ < batch_end_ || has_more_; }

    shim::Result<shim::KV> Next() override {
      if (position_ >= batch_end_) {
        return shim::Fail(has_more_ ? "invalid iterator state" : "no such key");
      }
      shim::KV entry = std::move(entries_[position_++]);
      if (position_ == batch_end_ && has_more_) {
        if (auto failed = stub_.Record(Request::Next())) {
          return shim::Fail(*failed);
        }
        batch_end_ = std::min(position_ + batch_size_, entries_.size());
        has_more_ = batch_end_ < entries_.size();
      }
      return entry;
    }

   private:
    MemoryStub& stub_;
    std::vector<shim::KV> entries_;
    size_t batch_size_;
    size_t position_ = 0;
    size_t batch_end_;
    bool has_more_;
  };

  // Records the request; gives the failure text chosen for it, if any.
  std::optional<std::string> Record(Request request) {
    size_t index = requests_.size();
    requests_.push_back(std::move(request));
    auto failure = failures_.find(index);
    if (failure == failures_.end()) return std::nullopt;
    return failure->second;
  }

  std::vector<std::string> arguments_;
  World world_;
  std::vector<Request> requests_;
  std::map<size_t, std::string> failures_;
  size_t batch_size_ = 100;
  bool empty_batch_with_more_ = false;
};

}  // namespace vantrel::testing
