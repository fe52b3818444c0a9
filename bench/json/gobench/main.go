// Go's encoding/json on the benchmark documents, for compare.sh: decodes
// each document into a fresh record and encodes it again, and prints one line
// per document: name, MB/s of input, documents per second.
//
// Usage: gobench DIR (the folder write_json_documents filled).
package main

import (
	"bytes"
	"encoding/json"
	"fmt"
	"os"
	"path/filepath"
	"testing"
)

type CompanyInfo struct {
	Id              uint64 `json:"id"`
	BusinessLicense string `json:"businessLicense"`
	Cname           string `json:"cname"`
	CmpanyAddress   string `json:"cmpanyAddress"`
	CompanyDesc     string `json:"companyDesc"`
	CompanyType     string `json:"companyType"`
	ContactPhone    string `json:"contactPhone"`
	Contacts        string `json:"contacts"`
	LegalPerson     string `json:"legalPerson"`
	Status          int64  `json:"status"`
}

type InvoiceInfoDto struct {
	Id           uint64   `json:"id"`
	Cid          uint64   `json:"cid"`
	Cname        string   `json:"cname"`
	Uid          uint64   `json:"uid"`
	UserName     string   `json:"userName"`
	IdNo         string   `json:"idNo"`
	Mobile       string   `json:"mobile"`
	InvoiceNo    string   `json:"invoiceNo"`
	Lno          string   `json:"lno"`
	BillingUnit  string   `json:"billingUnit"`
	BillingType  int64    `json:"billingType"`
	ReceiveUnit  string   `json:"receiveUnit"`
	Amount       float64  `json:"amount"`
	Remark       string   `json:"remark"`
	InvoiceType  int64    `json:"invoiceType"`
	ProductCodes []string `json:"ProductCodes"`
	LnoKeys      []string `json:"lnoKeys"`
	ImageKeys    []string `json:"imageKeys"`
	FileKeys     []string `json:"fileKeys"`
}

type ChipPacking struct {
	ChipSno   string `json:"chipSno"`
	PackInfo  string `json:"packInfo"`
	PackCount uint64 `json:"packCount"`
}

type BizInfoDto struct {
	Id           uint64        `json:"id"`
	Cid          uint64        `json:"cid"`
	Cname        string        `json:"cname"`
	UserId       uint64        `json:"userId"`
	UserName     string        `json:"userName"`
	IdNo         string        `json:"idNo"`
	Mobile       string        `json:"mobile"`
	Lno          string        `json:"lno"`
	TradeDate    string        `json:"tradeDate"`
	TradeAddress string        `json:"tradeAddress"`
	Hospital     string        `json:"hospital"`
	Amount       string        `json:"amount"`
	Remark       string        `json:"remark"`
	CreateTime   string        `json:"createTime"`
	UpdateTime   string        `json:"updateTime"`
	ImageKeys    []string      `json:"imageKeys"`
	FileKeys     []string      `json:"fileKeys"`
	Chips        []ChipPacking `json:"chips"`
}

type ChipUsedDto struct {
	Lno       string   `json:"lno"`
	ChipSno   string   `json:"chipSno"`
	ProductNo string   `json:"productNo"`
	UserId    uint64   `json:"userId"`
	UsedTime  string   `json:"usedTime"`
	ImageKeys []string `json:"imageKeys"`
	FileKeys  []string `json:"fileKeys"`
	VideoKeys []string `json:"videoKeys"`
}

type TransferList struct {
	InvoiceInfo   InvoiceInfoDto         `json:"invoice_info"`
	BussinessInfo BizInfoDto             `json:"bussiness_info"`
	ChipUsedDtoS  map[string]ChipUsedDto `json:"chip_used_dto_s"`
}

func decodeEncode[T any](doc []byte) func(*testing.B) {
	return func(b *testing.B) {
		b.SetBytes(int64(len(doc)))
		for i := 0; i < b.N; i++ {
			var record T
			if err := json.Unmarshal(doc, &record); err != nil {
				b.Fatal(err)
			}
			out, err := json.Marshal(&record)
			if err != nil {
				b.Fatal(err)
			}
			if i == 0 && !bytes.Equal(out, doc) {
				b.Fatal("output differs from input")
			}
		}
	}
}

func main() {
	if len(os.Args) != 2 {
		fmt.Fprintln(os.Stderr, "usage: gobench DIR")
		os.Exit(2)
	}
	read := func(name string) []byte {
		doc, err := os.ReadFile(filepath.Join(os.Args[1], name+".json"))
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		return doc
	}
	benches := []struct {
		name string
		run  func(*testing.B)
	}{
		{"invoice", decodeEncode[InvoiceInfoDto](read("invoice"))},
		{"business", decodeEncode[BizInfoDto](read("business"))},
		{"transfer_list", decodeEncode[TransferList](read("transfer_list"))},
	}
	for _, bench := range benches {
		result := testing.Benchmark(bench.run)
		if result.N == 0 {
			fmt.Fprintln(os.Stderr, bench.name+": benchmark failed")
			os.Exit(1)
		}
		seconds := result.T.Seconds()
		mbs := float64(result.Bytes) * float64(result.N) / 1e6 / seconds
		docs := float64(result.N) / seconds
		fmt.Printf("%s %.1f %.0f\n", bench.name, mbs, docs)
	}
}
