#pragma once

// The quick-tips window: a small borderless rounded window that lists the
// topic titles as flat buttons, five to a page, and shows the chosen
// topic's text. Dragging its title bar moves it; Close only hides it.

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class TAssistantOrbForm;
}
class TGraphicPanel;
class TWispButton;

class TAssistantOrbForm : public QWidget {
    Q_OBJECT
public:
    explicit TAssistantOrbForm(QWidget *owner = nullptr);
    ~TAssistantOrbForm() override;

    void ClearTopics();
    void AddTopic(const QString &title, const QString &text);
    // Counts the pages and shows the first one of topics.
    void ShowTopicPages();
    // Titles, tags and visibility of the buttons of CurrentPage.
    void InitPageOfTopics();
    // The text needs more height than the label page gives it.
    bool TopicTextTooTall(const QString &text) const;

    // The notebook: 0 the list of topics, 1 a short text, 2 a long one.
    void ShowPage(int page);
    int Page() const;

    // The buttons' handlers.
    void WButtonclick(TWispButton *sender);
    void WBPrevClick();
    void WBNextClick();
    void QuillButton4Click();  // "Back  "
    void WispButton1Click();   // "Close"
    void WispButton2Click();   // "See also: Frequently Asked Questions"

    int TopicCount = 0;
    int PageCount = 0;
    int CurrentPage = 1;
    int FirstTopic = 1;    // 1-based number of the first topic on the page
    int TopicsOnPage = 0;  // 1 to 5

    Ui::TAssistantOrbForm *Form() const { return m_ui.get(); }
    TGraphicPanel *TitleBar() const;
    // WB1 to WB5 for k = 1 to 5.
    TWispButton *TopicButton(int k) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void notebookPageChanged(int page);

    std::unique_ptr<Ui::TAssistantOrbForm> m_ui;
    QStringList m_titles, m_texts;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
