/*
 * Checks messaging and notifications with no provider behind them: once the start-up hooks have
 * run, queries complete within the call with an empty or false answer, and commands return without
 * throwing.
 */
#include "Porthex/Services/ServicesTest.h"

#include "Porthex/Modules/Messaging/XMessaging.h"
#include "Porthex/Modules/Notifications/XNotifications.h"

using namespace Porthex::Modules;

namespace {

class MessagingTest : public Testing::ServicesTest {};

TEST_F(MessagingTest, WithoutProvidersMessagingIsReadyAtOnceAndEverythingAnswersNothing) {
    RunStartupHooks();
    EXPECT_TRUE(Messaging::XMessaging::IsInitialized());  // before the first frame
    auto token = Messaging::XMessaging::GetToken();
    // Asserted before Result is read, since no frame is pumped here that could finish a waiting
    // task.
    ASSERT_TRUE(token.IsCompleted());
    EXPECT_EQ(token.Result(), std::nullopt);

    EXPECT_FALSE(Notifications::XNotifications::HasPermission());
    auto permission = Notifications::XNotifications::RequestPermission();
    ASSERT_TRUE(permission.IsCompleted());
    EXPECT_FALSE(permission.Result());
    EXPECT_NO_THROW(Notifications::XNotifications::RegisterChannel({"news", "News", "Game news"}));
    EXPECT_NO_THROW(Notifications::XNotifications::SendNotification({"Hi", "Come back"}, "news"));
}

}  // namespace
