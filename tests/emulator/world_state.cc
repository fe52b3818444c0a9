// The emulated world state and its range iterators.
#include "world_state.h"

namespace emulator {

// Keeps entries in one sorted map and serves range queries from it in batches. OpenRange stores a
// cursor and NextBatch looks it up; both then call TakeBatch, which advances the cursor or erases
// it. Cursors hold keys, not map iterators, so Put and Delete may run between batches.
void WorldState::Put(const std::string& key, const std::string& value) {
  values_[key] = value;
}

void WorldState::Delete(const std::string& key) { values_.erase(key); }

std::optional<std::string> WorldState::Get(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool WorldState::InRange(const std::string& key, const Cursor& cursor) const {
  return cursor.end.empty() || key < cursor.end;
}

// Walks the live map from the cursor's position, so a range over many keys
// holds only one batch at a time.
RangeBatch WorldState::TakeBatch(const std::string& id,
                                 std::size_t batch_size) {
  Cursor& cursor = cursors_.at(id);
  RangeBatch batch;
  batch.id = id;
  // If next_key was deleted since the last batch, this resumes at the following key.
  auto it = values_.lower_bound(cursor.next_key);
  while (it != values_.end() && InRange(it->first, cursor) &&
         batch.entries.size() < batch_size) {
    batch.entries.emplace_back(it->first, it->second);
    ++it;
  }
  // With keys a, b, c and a batch size of 2, the first batch stops at c, which becomes next_key.
  batch.has_more = it != values_.end() && InRange(it->first, cursor);
  if (batch.has_more) {
    cursor.next_key = it->first;
  } else {
    // Ends the life of what the cursor reference names, so it must not be used after this.
    cursors_.erase(id);
  }
  return batch;
}

RangeBatch WorldState::OpenRange(const std::string& start,
                                 const std::string& end,
                                 std::size_t batch_size) {
  std::string id = "range-" + std::to_string(next_cursor_++);
  cursors_[id] = Cursor{start, end};
  return TakeBatch(id, batch_size);
}

std::optional<RangeBatch> WorldState::NextBatch(const std::string& id,
                                                std::size_t batch_size) {
  if (!cursors_.contains(id)) return std::nullopt;
  return TakeBatch(id, batch_size);
}

bool WorldState::CloseRange(const std::string& id) {
  // Also false for a range read to its end, as TakeBatch has already erased its cursor.
  return cursors_.erase(id) > 0;
}

}  // namespace emulator
