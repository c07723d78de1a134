// Points the .jpg association of the prefix at a program of the tests
// (HKEY_CLASSES_ROOT\.jpg -> a class of ours whose shell\open\command runs
// the program with "%1"), and puts back what was there at the end.
#pragma once

#include <optional>
#include <string>

namespace tovaki::test {

class JpgAssociation {
public:
    // Throws std::runtime_error when the registry refuses a key.
    explicit JpgAssociation(const std::string& programPath);
    ~JpgAssociation();
    JpgAssociation(const JpgAssociation&) = delete;
    JpgAssociation& operator=(const JpgAssociation&) = delete;

private:
    // Removes the class of ours, also when the constructor fails after
    // making it.
    struct TestClass {
        ~TestClass();
    };

    TestClass testClass_;
    bool extensionKeyExisted_ = false;
    std::optional<std::string> previousClass_;
};

}  // namespace tovaki::test
