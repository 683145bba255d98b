#include "formats/read_ahead.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "formats/background_task.h"

namespace tabulon {
namespace {

// Rows are handed over a batch at a time, so the threads meet once per batch, not per row.
constexpr size_t kBatchRows = 1024;
constexpr size_t kBatchBytes = 1u << 20;   // text bytes: a batch of long memos stays small
constexpr size_t kBatches = 4;

struct Batch {
    std::vector<Row> rows;   // only the first count hold this batch's rows
    size_t count = 0;
    bool last = false;       // the source has no rows after these
    Status status;           // with last: the source's error, after the rows
    std::exception_ptr thrown;
};

size_t text_bytes(const Row& row) {
    size_t n = row.size() * sizeof(Value);
    for (const Value& v : row) n += v.as_text().size();
    return n;
}

// The batches between a reading side (produce) and a using side (next). Either side may run
// on the thread of its own.
class RowBatches : public TableReader {
public:
    explicit RowBatches(std::vector<Field> fields) : fields_(std::move(fields)) {
        for (Batch& b : batches_) empty_.push_back(&b);
    }

    const std::vector<Field>& fields() const override { return fields_; }

    Status next(Row& row, bool& has_row) override {
        has_row = false;
        while (!current_ || position_ == current_->count) {
            if (current_ && current_->last) return end_of_rows();
            take_filled_batch();
        }
        // The caller's old row goes back to the batch, to be filled again: no copies.
        std::swap(row, current_->rows[position_++]);
        has_row = true;
        return Status::ok();
    }

    // Reads source into the batches until it ends or fails, or until stop.
    void produce(TableReader& source) {
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                emptied_.wait(lock, [this] { return stopping_ || !empty_.empty(); });
                if (stopping_) return;
                batch = empty_.front();
                empty_.pop_front();
            }
            fill(source, *batch);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ready_.push_back(batch);
            }
            filled_.notify_one();
            if (batch->last) return;
        }
    }

    // The reading side ended by an exception it could not hand over in a batch (no memory to
    // queue one): the using side gets it after the rows handed over before.
    void abandon(std::exception_ptr thrown) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            abandoned_ = std::move(thrown);
        }
        filled_.notify_one();
    }

    // The using side wants no more rows.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        emptied_.notify_one();
    }

private:
    Status end_of_rows() {
        if (current_->thrown) std::rethrow_exception(std::exchange(current_->thrown, nullptr));
        return current_->status;
    }

    void take_filled_batch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (current_) {
            empty_.push_back(current_);
            emptied_.notify_one();
        }
        current_ = nullptr;
        filled_.wait(lock, [this] { return !ready_.empty() || abandoned_; });
        if (ready_.empty()) std::rethrow_exception(abandoned_);
        current_ = ready_.front();
        ready_.pop_front();
        position_ = 0;
    }

    static void fill(TableReader& source, Batch& batch) {
        batch.count = 0;
        batch.last = false;
        size_t bytes = 0;
        try {
            while (batch.count < kBatchRows && bytes < kBatchBytes) {
                if (batch.count == batch.rows.size()) batch.rows.emplace_back();
                Row& row = batch.rows[batch.count];
                bool has = false;
                batch.status = source.next(row, has);
                if (!batch.status || !has) {
                    batch.last = true;
                    return;
                }
                ++batch.count;
                bytes += text_bytes(row);
            }
        } catch (...) {
            // Thrown where the rows are used, as if the source were read there.
            batch.thrown = std::current_exception();
            batch.last = true;
        }
    }

    const std::vector<Field> fields_;
    std::array<Batch, kBatches> batches_;
    std::mutex mutex_;
    std::condition_variable emptied_, filled_;
    std::deque<Batch*> empty_, ready_;   // under mutex_
    bool stopping_ = false;              // under mutex_
    std::exception_ptr abandoned_;       // under mutex_
    Batch* current_ = nullptr;           // the using side's, handed out row by row
    size_t position_ = 0;
};

// Reads its source a few batches ahead on a thread of its own, or, when the system gives no
// thread, passes the source's rows on as they are read.
class ReadAheadReader : public TableReader {
public:
    explicit ReadAheadReader(std::unique_ptr<TableReader> source)
        : source_(std::move(source)), batches_(source_->fields()),
          task_([this] { batches_.produce(*source_); }, BackgroundTask::Otherwise::skip,
                [this](std::exception_ptr thrown) {
                    if (thrown) batches_.abandon(std::move(thrown));
                }) {}

    ~ReadAheadReader() override {
        batches_.stop();
        (void)task_.wait();   // handed to the using side already
    }

    ReadAheadReader(const ReadAheadReader&) = delete;
    ReadAheadReader& operator=(const ReadAheadReader&) = delete;

    const std::vector<Field>& fields() const override { return batches_.fields(); }
    Status next(Row& row, bool& has_row) override {
        if (!task_.ran()) return next_of_source(row, has_row);
        return batches_.next(row, has_row);
    }

private:
    // The source's rows as they are read; its end stays, as the batches' does.
    Status next_of_source(Row& row, bool& has_row) {
        has_row = false;
        if (source_ended_) return source_end_;
        Status st = source_->next(row, has_row);
        if (!st || !has_row) {
            has_row = false;
            source_ended_ = true;
            source_end_ = st;
        }
        return st;
    }

    bool source_ended_ = false;
    Status source_end_;
    std::unique_ptr<TableReader> source_;
    RowBatches batches_;
    BackgroundTask task_;   // last: starts once the members above are made
};

}  // namespace

std::unique_ptr<TableReader> read_ahead(std::unique_ptr<TableReader> source) {
    return std::make_unique<ReadAheadReader>(std::move(source));
}

// Without a second thread the writer reads the source itself.
Status write_behind(TableReader& source, const std::function<Status(TableReader&)>& write) {
    RowBatches batches(source.fields());
    Status written;
    BackgroundTask writer([&] { written = write(batches); }, BackgroundTask::Otherwise::skip,
                          [&batches](std::exception_ptr) {
                              batches.stop();   // a writer that gave up needs no more rows
                          });
    if (!writer.ran()) return write(source);
    std::exception_ptr thrown = run_catching([&] { batches.produce(source); });
    // The source's own exceptions travel in the batches; this is one that could not.
    if (thrown) batches.abandon(thrown);
    if (std::exception_ptr writer_thrown = writer.wait()) std::rethrow_exception(writer_thrown);
    if (thrown) std::rethrow_exception(thrown);
    return written;
}

}  // namespace tabulon
