// A stand-in for ESPAsyncWebServer.h, which Debian does not have: the
// declarations the example's snippet uses, as the library documents them,
// so that the snippet is compiled against their types. Nothing links.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

class String {
public:
    String(const char *text = "");
    const char *c_str() const;
    unsigned int length() const;
};

class AsyncWebHeader {
public:
    const String &value() const;
};

class AsyncWebServerResponse {
public:
    void addHeader(const String &name, const String &value);
};

class AsyncWebServerRequest {
public:
    const String &url() const;
    const char *methodToString() const;
    bool hasHeader(const char *name) const;
    AsyncWebHeader *getHeader(const char *name) const;
    AsyncWebServerResponse *beginResponse(int code, const String &contentType = String(),
                                          const String &content = String());
    AsyncWebServerResponse *beginResponse_P(int code, const String &contentType, const uint8_t *content, size_t len);
    void send(AsyncWebServerResponse *response);
    void send(int code);
};

using ArRequestHandlerFunction = std::function<void(AsyncWebServerRequest *request)>;

class AsyncWebServer {
public:
    explicit AsyncWebServer(uint16_t port);
    void onNotFound(ArRequestHandlerFunction fn);
    void begin();
};
