// The Qt application of the dialogs tests, on the offscreen platform unless the run names
// another platform.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class DialogsApplication : public testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char program[] = "dialogs_tests";
        static char* argv[] = {program, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] testing::Environment* const g_application =
    testing::AddGlobalTestEnvironment(new DialogsApplication);

} // namespace
