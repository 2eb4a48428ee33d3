// Test main of the GUI tests: one QApplication on the offscreen platform.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The offscreen platform reports every fixed-size window; that says nothing here.
void meldungen(QtMsgType typ, const QMessageLogContext& ort, const QString& text)
{
    if (text.contains("propagateSizeHints"))
        return;
    qt_message_output(typ, ort, text);
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(meldungen);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
