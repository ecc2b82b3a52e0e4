#pragma once

// The numbered names ("Special3", "Component12") that an owner's
// components hold. New objects take the first free number; with a
// thousand objects, asking every child for every candidate number makes
// opening a page take seconds. The index learns the children's names
// once and then follows every child that comes, goes or is renamed, so
// each question costs next to nothing.

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class TComponentNames : public QObject {
    Q_OBJECT
public:
    // The index of the children of `owner`, made on first use and
    // dropped with the owner.
    static TComponentNames &Of(QObject *owner);

    // `prefix` followed by the first decimal number n, first <= n <= last,
    // that no child of the owner is named; empty when all are taken.
    QString FirstFree(const QString &prefix, int first, int last);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TComponentNames(QObject *owner);

    // One numbered name series: how many children hold each number.
    struct TSeries {
        QString Prefix;
        int First = 0;
        std::vector<int> Holders;  // index n - First
        int LowestFree = 0;        // every index below it is held
    };

    void track(QObject *child);
    void forget(QObject *child);
    void renamed(QObject *child, const QString &name);
    void count(const QString &name, int delta);
    static void count(TSeries &series, const QString &name, int delta);
    TSeries &series(const QString &prefix, int first, int last);

    QObject *m_owner;
    QHash<QObject *, QString> m_names;  // each child with the name it holds
    std::vector<TSeries> m_series;
};
