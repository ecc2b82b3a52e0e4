#pragma once

// The quick-tips assistant: a component of the main window that holds the
// how-do-I topics (a title and a text each) and shows them in its small
// rounded window beside its owner.

#include "app/AsstOrbForm.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class TReader;
class TWriter;
struct TTypeInfo;

class TAssistantOrb : public QObject {
    Q_OBJECT
public:
    // `owner` is the window the tips window stands beside.
    explicit TAssistantOrb(QObject *owner = nullptr);
    ~TAssistantOrb() override;

    QString Caption = QStringLiteral("Quick Tips");
    // Stored with the component; takes no part in the behaviour.
    int Toggle = 0;
    // Parallel lists: title i belongs to text i.
    QStringList TopicTitles;
    QStringList TopicTexts;

    // Fills the window with the topics, places it beside the owner and
    // shows it (not modal). The window is made on the first call and kept.
    void Execute();
    // The window, once Execute has made it.
    TAssistantOrbForm *Window() const { return m_window; }

    // The stored property "Topics": list start, the number of topics
    // minus 1, the titles, the texts, list end.
    void ReadTopics(TReader &reader);
    void WriteTopics(TWriter &writer) const;
    static const TTypeInfo &StaticTypeInfo();

    // The main window's twelve topics.
    static void AddStandardTopics(TAssistantOrb &orb);

private:
    QPointer<TAssistantOrbForm> m_window;
};
