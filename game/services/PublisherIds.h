#pragma once
// The identifiers the publisher issued for this game: configuration, read from one content file
// (content/publisher.json) and checked at start-up, never written into the code.
#include <optional>
#include <string>

namespace qp::game {

struct PublisherIds {
  std::string gameKey;             // six decimal digits: the operations SDK's configuration
  std::string advertAppId;         // four decimal digits: the advertising SDK's start-up
  std::string rewardedPositionId;  // five decimal digits: every rewarded video
  std::string forumKey;            // 22 characters: the forum page
  std::string gameHubKey;          // 19 characters: the game hub page
  std::string gameDetailKey;       // 19 characters: the game's detail page
  std::string cloudPublicKey;      // a PEM text of 462 characters: the cloud archives
};

inline constexpr const char* kPublisherIdsFile = "publisher.json";

// Nothing and a message naming the file and the field (what it must be, what it is) when the
// file is missing, is not JSON, lacks a field or holds a value of the wrong form.
std::optional<PublisherIds> readPublisherIds(const std::string& file, std::string* error);

// The identifiers read at start-up; empty ones before that.
const PublisherIds& publisherIds();
void setPublisherIds(PublisherIds ids);

}  // namespace qp::game
