// The window started on a model file that is no file: a pipe or an endless device named on
// the command line is refused with the reader's message, and the window opens on an untitled
// model instead of waiting for ever. A watchdog ends the test program should the window not
// open in time, so the suite cannot hang.
#include "window_test.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace zdm::test {
namespace {

// Aborts the test program when it is not called off within `seconds`.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return off_; })) {
                  std::fputs("the window did not open: it waits on its model file\n", stderr);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            off_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool off_ = false;
    std::thread thread_;
};

class ModelFileKind : public WindowTest {};

TEST_F(ModelFileKind, PipeOrDeviceOnTheCommandLineIsRefusedAndTheWindowOpens) {
    const std::string pipe = path("pipe.zer");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& file : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(file);
        std::vector<QString> messages;
        dialogs.ask = [&](const MessageRequest& request) {
            messages.push_back(request.text);
            return MessageAnswer::Ok;
        };
        {
            const Watchdog watchdog(30);
            openWindow(file);
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].startsWith("Cannot open ZER file")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("it is not a regular file")) << messages[0].toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(model.entityCount(), 0);
        EXPECT_TRUE(window->windowTitle().contains("Untitled"))
            << window->windowTitle().toStdString();
        window.reset();
    }
}

} // namespace
} // namespace zdm::test
