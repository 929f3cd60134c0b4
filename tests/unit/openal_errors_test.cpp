// The multimedia library reports every failed OpenAL call on its error stream; the game
// passes each report on once.
#include <gtest/gtest.h>

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Err.hpp>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_ext/AudioDevice.h"

namespace {

// The reports in `text`, each the lines from the library's heading to the blank line.
std::map<std::string, int> Reports(const std::string& text) {
    std::map<std::string, int> seen;
    for (size_t at = text.find("An internal OpenAL call failed"); at != std::string::npos;
         at = text.find("An internal OpenAL call failed", at + 1))
        ++seen[text.substr(at, text.find("\n\n", at) - at)];
    return seen;
}

TEST(OpenALErrorsTest, EachReportIsPassedOnOnceAndEveryOtherMessageEachTime) {
    std::ostringstream sink;
    OpenALErrorsOnce once(sink.rdbuf());
    std::ostream err(&once);
    // Reports of this test's own: the ones already passed on in this thread stay so.
    const std::string a = "An internal OpenAL call failed in Test.cpp(1).\nExpression:\n   "
                          "alSourcePlay(m_source)\nError description:\n   AL_INVALID_NAME\n"
                          "   A bad name (ID) has been specified.\n";
    const std::string b = "An internal OpenAL call failed in Test.cpp(2).\nExpression:\n   "
                          "alSourcef(m_source, AL_GAIN, volume)\nError description:\n   "
                          "AL_INVALID_NAME\n   A bad name (ID) has been specified.\n";
    for (int k = 0; k < 1000; ++k) err << a << std::endl << b << std::endl;
    for (int k = 0; k < 3; ++k) err << "Failed to load image \"x.png\"" << std::endl;
    err << "An internal OpenAL call failed in Test.cpp(" << 1 << ").\nExpression:\n   "
        << "alSourcePlay(m_source)\nError description:\n   AL_INVALID_NAME\n"
        << "   A bad name (ID) has been specified.\n" << std::endl;  // a in pieces
    std::string loads;
    for (int k = 0; k < 3; ++k) loads += "Failed to load image \"x.png\"\n";
    EXPECT_EQ(sink.str(), a + "\n" + b + "\n" + loads);
}

// Sounds past the mixer's sources fail every call made on them, through the library's own
// error stream as the game sets it up.
TEST(OpenALErrorsTest, SoundsPastTheMixerAreReportedOnceForAllTheirCalls) {
    if (!AudioDeviceAvailable()) GTEST_SKIP() << "no audio device";
    ASSERT_NE(dynamic_cast<OpenALErrorsOnce*>(sf::err().rdbuf()), nullptr);
    sf::SoundBuffer buffer;
    const std::vector<sf::Int16> samples(441, 0);
    ASSERT_TRUE(buffer.loadFromSamples(samples.data(), samples.size(), 1, 44100));
    testing::internal::CaptureStderr();
    {
        std::vector<std::unique_ptr<sf::Sound>> sounds;
        for (int k = 0; k < 300; ++k) sounds.push_back(std::make_unique<sf::Sound>(buffer));
        for (int round = 0; round < 3; ++round)
            for (auto& sound : sounds) {
                sound->setVolume(50);
                sound->play();
                sound->stop();
            }
    }
    const std::map<std::string, int> reports = Reports(testing::internal::GetCapturedStderr());
    for (const auto& [report, count] : reports) EXPECT_EQ(count, 1) << report;
}

}  // namespace
