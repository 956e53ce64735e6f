#include "vtx/platform/SingleInstance.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vtx;

TEST(SingleInstance, SecondHolderIsRefusedAndItsMessageReachesTheFirst) {
    SingleInstance first(QStringLiteral("TestMutex"));
    ASSERT_TRUE(first.acquire());
    SingleInstance second(QStringLiteral("TestMutex"));
    EXPECT_FALSE(second.acquire());

    QString received;
    QEventLoop loop;
    QObject::connect(&first, &SingleInstance::messageReceived, &loop, [&](const QString& m) {
        received = m;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    ASSERT_TRUE(
        SingleInstance::sendToFirst(QStringLiteral("TestMutex"), QStringLiteral("VtxAppServShowMainForm")));
    loop.exec();
    EXPECT_EQ(received, QStringLiteral("VtxAppServShowMainForm"));
}

TEST(SingleInstance, LockIsFreeAgainOnceTheHolderIsGone) {
    {
        SingleInstance holder(QStringLiteral("TestMutex2"));
        ASSERT_TRUE(holder.acquire());
    }
    SingleInstance next(QStringLiteral("TestMutex2"));
    EXPECT_TRUE(next.acquire());
    EXPECT_FALSE(SingleInstance::sendToFirst(QStringLiteral("NobodyHoldsThis"), QStringLiteral("x"), 200));
}
