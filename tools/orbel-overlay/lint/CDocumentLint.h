// What a configuration document configures, section by section, and the traps in it:
// mistakes the overlay accepts without a word but that give another result than the
// writer meant (an invisible overlay, values never read, keyframes that never match).
#pragma once

#include <string>
#include <vector>

struct LintLine {
    bool m_bWarning; // a trap; otherwise a description
    std::string m_sText;
};

class CDocumentLint {
public:
    // The document must load (DocumentLoadProblem gives nothing).
    explicit CDocumentLint(const std::string& sDocument);

    const std::vector<LintLine>& Lines() const noexcept { return m_oLines; }
    int WarningCount() const noexcept;

private:
    void Say(std::string sText);
    void Warn(std::string sText);
    void CheckLeadingNode(const std::string& sDocument);
    void DescribeRoot(const std::string& sDocument);
    void CheckElementNames(const std::string& sDocument);
    void DescribeSections(const std::string& sDocument);

    std::vector<LintLine> m_oLines;
};
