#pragma once

#include <string>
#include <vector>

namespace zelko {

// The wording of the scripted assistant in one language. "{topic}", "{aspect}",
// "{names}" and "{n}" are filled in when a reply is composed.
struct AssistantPhrases
{
    std::vector<std::string> greetings;
    std::vector<std::string> intros;
    std::string attachments;
    std::string pointsHeading;
    std::vector<std::string> points;
    std::string tableHeading;
    std::string table;
    std::string deepHeading;
    std::vector<std::string> deepSteps;
    std::string deepQuote;
    std::string codeHeading;
    std::string codeIntro;
    std::string linksHeading;
    std::vector<std::string> links;
    std::vector<std::string> aspects;
    std::string sectionHeading;
    std::string sectionBody;
    std::vector<std::string> sectionItems;
    std::vector<std::string> conclusions;
    std::string imageWorking;
    std::string imageCaption;
};

const AssistantPhrases &persianPhrases();
const AssistantPhrases &englishPhrases();

} // namespace zelko
