#pragma once

#include <string>

// The user's home folder: $HOME when it names an absolute path, otherwise the folder the password
// file (/etc/passwd) gives the user running the program; empty when neither names one. Read
// without the system's user database, so that a statically linked program may ask too.
std::string home_folder();

// The home folder of the user numbered uid in text laid out as the password file is (name,
// password, user number, group number, comment, home folder, shell; one user a line); empty when
// no line is that user's. The first line with that number holds, as the system reads the file.
std::string home_in_password_file(const std::string& text, unsigned long uid);
