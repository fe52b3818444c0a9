// The emulated peer's world state: keys and values in byte order, and the
// open range iterators that hand out a range query's entries batch by batch.
// Not thread-safe; the emulator guards it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace emulator {

struct RangeBatch {
  std::vector<std::pair<std::string, std::string>> entries;
  bool has_more = false;
  std::string id;
};

class WorldState {
 public:
  void Put(const std::string& key, const std::string& value);
  void Delete(const std::string& key);
  std::optional<std::string> Get(const std::string& key) const;
  const std::map<std::string, std::string>& All() const { return values_; }

  // Opens an iterator over the keys in [start, end) in byte order (an empty
  // end means no upper bound) and gives its first batch. The iterator is
  // dropped once a batch without has_more has been handed out.
  RangeBatch OpenRange(const std::string& start, const std::string& end,
                       std::size_t batch_size);
  // The next batch of an open iterator; nullopt for an unknown id.
  std::optional<RangeBatch> NextBatch(const std::string& id,
                                      std::size_t batch_size);
  // Drops an iterator; false for an unknown id.
  bool CloseRange(const std::string& id);

 private:
  struct Cursor {
    std::string next_key;  // first key not yet handed out
    std::string end;       // exclusive; empty means no upper bound
  };
  bool InRange(const std::string& key, const Cursor& cursor) const;
  RangeBatch TakeBatch(const std::string& id, std::size_t batch_size);

  std::map<std::string, std::string> values_;
  std::map<std::string, Cursor> cursors_;
  unsigned long next_cursor_ = 1;
};

}  // namespace emulator
