// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceCodec.h"
#include "core/PreferenceTable.h"

#include <QObject>
#include <QStringView>

#include <type_traits>

namespace quillo {

class DefaultsStore;

// One subsystem's settings, a property per row of its table in PreferenceTable.h. Each assignment puts its
// key into the store at once (also when the value did not change; the store writes the file shortly after)
// and emits the property's signal only when the value changed. Main thread only.
class PreferenceGroup : public QObject
{
public:
    explicit PreferenceGroup(DefaultsStore &store, QObject *parent = nullptr)
        : QObject(parent), m_store(store)
    {
    }

protected:
    template <typename Group, typename T>
    void assign(T &member, const T &value, void (Group::*changed)(), QStringView key)
    {
        const bool isChange = !(member == value);
        member = value;
        if (isChange)
            Q_EMIT(static_cast<Group *>(this)->*changed)();
        // A slot above may have assigned again, so the current value is the one written.
        m_store.setValue(key, PreferenceCodec::toStored(member));
    }

    DefaultsStore &m_store;
};

} // namespace quillo

// Expansions of one table row, SETTING(type, property, setter, "key", default), inside a group class.
#define QUILLO_PREFERENCE_PROPERTY(Type, name, setter, key, fallback)                                        \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)
#define QUILLO_PREFERENCE_GETTER(Type, name, setter, key, fallback)                                          \
    Type name() const                                                                                        \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }
#define QUILLO_PREFERENCE_SETTER(Type, name, setter, key, fallback)                                          \
    void setter(const Type &value)                                                                           \
    {                                                                                                        \
        assign(m_##name, value, &std::remove_pointer_t<decltype(this)>::name##Changed, u"" key);             \
    }
#define QUILLO_PREFERENCE_SETTER_DECLARATION(Type, name, setter, key, fallback)                              \
    void setter(const Type &value);
#define QUILLO_PREFERENCE_SIGNAL(Type, name, setter, key, fallback) void name##Changed();
#define QUILLO_PREFERENCE_MEMBER(Type, name, setter, key, fallback) Type m_##name{};
#define QUILLO_PREFERENCE_LOAD(Type, name, setter, key, fallback)                                            \
    m_##name = PreferenceCodec::read<Type>(m_store, u"" key, fallback);

// The whole class body of a group from its table; loadTable() reads every row from the store.
// clang-format off
#define QUILLO_PREFERENCE_GROUP_BODY(TABLE)                                                                  \
    TABLE(QUILLO_PREFERENCE_PROPERTY, QUILLO_PREFERENCE_PROPERTY)                                            \
public:                                                                                                      \
    TABLE(QUILLO_PREFERENCE_GETTER, QUILLO_PREFERENCE_GETTER)                                                \
    TABLE(QUILLO_PREFERENCE_SETTER, QUILLO_PREFERENCE_SETTER_DECLARATION)                                    \
Q_SIGNALS:                                                                                                   \
    TABLE(QUILLO_PREFERENCE_SIGNAL, QUILLO_PREFERENCE_SIGNAL)                                                \
private:                                                                                                     \
    void loadTable()                                                                                         \
    {                                                                                                        \
        TABLE(QUILLO_PREFERENCE_LOAD, QUILLO_PREFERENCE_LOAD)                                                \
    }                                                                                                        \
    TABLE(QUILLO_PREFERENCE_MEMBER, QUILLO_PREFERENCE_MEMBER)
// clang-format on
