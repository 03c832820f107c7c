/*
 * The title and body of one incoming message, passed by reference to OnMessage.
 */
#pragma once
#include <string>

namespace Porthex::Modules::Messaging {

struct Message {
    std::string Title;
    std::string Body;
};

}  // namespace Porthex::Modules::Messaging
