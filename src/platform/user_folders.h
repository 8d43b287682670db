#pragma once

#include <QString>

// The user's base folders, as the XDG Base Directory rules name them. A variable that is
// unset, empty or not an absolute path is ignored, as those rules ask.
namespace quorvenex::user_folders {

// $HOME when it is an absolute path; else the user's home folder in the password database;
// else "/".
QString Home();

// $XDG_CONFIG_HOME, else Home() + "/.config".
QString ConfigHome();

// $XDG_DATA_HOME, else Home() + "/.local/share".
QString DataHome();

// $XDG_CACHE_HOME, else Home() + "/.cache".
QString CacheHome();

}  // namespace quorvenex::user_folders
