// Work on a few threads whose results are taken in order: a large class's
// files are read and its rows written by several cores, and every output
// comes out as one thread would make it.
#pragma once

#include <cstddef>
#include <functional>

namespace zafirek {

// How many threads the work is shared by beside the caller: a few, fewer
// on a small machine, none where there are no threads (the web page).
unsigned orderedWorkers();

using ItemWork = std::function<void(std::size_t item, std::size_t slot)>;

// Runs work(item, slot) for every item in [0, count) on `workers` threads,
// and take(item, slot) on the calling thread for item 0, 1, 2... as each is
// done. At most `slots` items are given out and not yet taken; `slot`
// (item % slots) tells where an item's input and result are. `give`, when
// there is one, makes an item's input before its work, for one item at a
// time in the items' order, on whichever thread. With no workers, each item
// is given, worked and taken in turn on the calling thread. An exception of
// the giving or the work is thrown again when its item would be taken.
void inOrder(std::size_t count, std::size_t slots, unsigned workers, const ItemWork& give,
             const ItemWork& work, const ItemWork& take);

}  // namespace zafirek
