#pragma once
// Where the game's content is, found from the executable's own folder:
//   <exe folder>/content                    an unpacked build with its content beside it
//   <exe folder>/<installed>                 an installed game (cmake --install): the path from
//                                           bin/ to share/quietpaws/content
//   the source tree's content folder         only for the executable still in its build folder
// An installed or copied executable never reads the source tree, even when it is still there.
#include <string>
#include <vector>

namespace qp::app {

struct ContentSearch {
  std::string found;                  // empty: none of the places holds a content folder
  std::vector<std::string> looked;    // every place tried, for the message
};

ContentSearch findContentDir(const std::string& exeDir, const std::string& installed, const std::string& buildDir,
                             const std::string& sourceContentDir);

}  // namespace qp::app
