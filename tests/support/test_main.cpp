// Entry point of every test program: one QApplication (offscreen) for widget and SQL tests.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The stored secrets of the tests use a key of the build tree, never the user's own.
    if (qEnvironmentVariableIsEmpty("QZ_KEYFILE"))
        qputenv("QZ_KEYFILE", QZ_BINARY_DIR "/test-segredos.key");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
