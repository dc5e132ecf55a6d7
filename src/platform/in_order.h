// Work shared out to threads and taken back in its order.
//
// A long run of independent pieces (the parts of a report, runs of exported
// items) is made on worker threads and on the calling thread at once, and
// used (written to a file) on the calling thread in its order, so that the
// result is the same as from one thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tlx {

// The worker threads to start beside the calling one: one fewer than the
// processors, at most three (the writing of the result takes a share too).
int WorkerThreads();

// Makes results 0 to count - 1 with make(i, thread, result) on up to workers
// threads beside the calling one (thread 0 is the calling thread, the
// workers 1 to workers), and hands each to use(i, result) on the calling
// thread in order until use returns false; at most a few results are made
// ahead of the one used. make runs on several threads at once and must only
// read what they share, or what belongs to its thread number. An exception
// from make is thrown again on the calling thread in its result's turn,
// once the workers have stopped; so is one from use.
template <class Result>
void MakeInOrder(std::size_t count, int workers, const std::function<void(std::size_t, int, Result&)>& make,
                 const std::function<bool(std::size_t, Result&)>& use);

// --- How it is done ---

namespace in_order {

// How many results each thread may make ahead of the one the caller uses
// next: enough to keep every thread busy while one result takes long.
constexpr std::size_t kAheadPerThread = 4;

template <class Result>
class Maker {
 public:
  Maker(std::size_t count, int threads, const std::function<void(std::size_t, int, Result&)>& make)
      : make_(make), made_(count), ahead_(kAheadPerThread * static_cast<std::size_t>(threads)) {}

  // Runs on worker thread: makes the next result nobody has taken, while
  // there is one within reach.
  void Work(int thread) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      room_.wait(lock, [&] { return stopping_ || next_ >= made_.size() || next_ < used_ + ahead_; });
      if (stopping_ || next_ >= made_.size()) return;
      MakeNext(lock, thread);
    }
  }

  // The next result in order, made here while it is not ready and another
  // can be; waits for a worker otherwise.
  Result Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!made_[used_].ready) {
      if (next_ < made_.size() && next_ < used_ + ahead_)
        MakeNext(lock, 0);
      else
        ready_.wait(lock);
    }
    Made made = std::move(made_[used_]);
    made_[used_] = Made{};
    ++used_;
    room_.notify_all();
    lock.unlock();
    if (made.error) std::rethrow_exception(made.error);
    return std::move(made.result);
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    room_.notify_all();
  }

 private:
  struct Made {
    bool ready = false;
    Result result{};
    std::exception_ptr error;
  };

  void MakeNext(std::unique_lock<std::mutex>& lock, int thread) {
    const std::size_t i = next_++;
    lock.unlock();
    Made made;
    try {
      make_(i, thread, made.result);
    } catch (...) {
      made.error = std::current_exception();
    }
    made.ready = true;
    lock.lock();
    made_[i] = std::move(made);
    ready_.notify_all();
  }

  const std::function<void(std::size_t, int, Result&)>& make_;
  std::mutex mutex_;
  std::condition_variable ready_;  // a result was made
  std::condition_variable room_;   // a result was used, or the workers are to stop
  std::vector<Made> made_;
  std::size_t next_ = 0;  // the first result nobody has taken
  std::size_t used_ = 0;  // the results handed to the caller
  const std::size_t ahead_;  // how far the makers may run ahead of the caller
  bool stopping_ = false;
};

}  // namespace in_order

template <class Result>
void MakeInOrder(std::size_t count, int workers, const std::function<void(std::size_t, int, Result&)>& make,
                 const std::function<bool(std::size_t, Result&)>& use) {
  if (count == 0) return;
  in_order::Maker<Result> maker(count, workers + 1, make);
  std::vector<std::thread> threads;
  // The workers stop and are joined however this ends.
  struct Joined {
    in_order::Maker<Result>& maker;
    std::vector<std::thread>& threads;
    ~Joined() {
      maker.Stop();
      for (std::thread& thread : threads) thread.join();
    }
  } joined{maker, threads};
  for (int w = 1; w <= workers; ++w) {
    try {
      threads.emplace_back([&maker, w] { maker.Work(w); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started do
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    Result result = maker.Next();
    if (!use(i, result)) return;
  }
}

}  // namespace tlx
