// Reference answers from Go's encoding/json for the differential test of the
// JSON codec. Reads one request per line from standard input and writes one
// answer per line:
//
//	read <Type> <hex document>  ->  ok <hex of the re-encoded record> | err <hex of the failure text>
//	text <hex bytes>            ->  ok <hex of the encoded text>
package main

import (
	"bufio"
	"encoding/hex"
	"encoding/json"
	"fmt"
	"os"
	"strings"
)

type Packing struct {
	Sno   string `json:"chipSno"`
	Info  string `json:"packInfo"`
	Count uint64 `json:"packCount"`
}

type Sample struct {
	Id     uint64    `json:"id"`
	Status int64     `json:"status"`
	Amount float64   `json:"amount"`
	Name   string    `json:"name"`
	Keys   []string  `json:"Keys"`
	Chips  []Packing `json:"chips"`
}

type Holder struct {
	Inner Sample             `json:"inner"`
	Maybe *Packing           `json:"maybe"`
	Uses  map[string]Packing `json:"uses"`
	Task  string             `json:"task"`
	Desk  string             `json:"desk"`
}

type Twin struct {
	Upper string `json:"KEY"`
	Lower string `json:"key"`
}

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

// A map the codec holds is never absent: it is written {} where Go has nil.
func fresh(name string) (interface{}, func()) {
	switch name {
	case "Sample":
		v := &Sample{}
		return v, func() {}
	case "Holder":
		v := &Holder{}
		return v, func() {
			if v.Uses == nil {
				v.Uses = map[string]Packing{}
			}
		}
	case "Twin":
		v := &Twin{}
		return v, func() {}
	case "CompanyInfo":
		v := &CompanyInfo{}
		return v, func() {}
	case "InvoiceInfoDto":
		v := &InvoiceInfoDto{}
		return v, func() {}
	case "BizInfoDto":
		v := &BizInfoDto{}
		return v, func() {}
	case "ChipUsedDto":
		v := &ChipUsedDto{}
		return v, func() {}
	case "TransferList":
		v := &TransferList{}
		return v, func() {
			if v.ChipUsedDtoS == nil {
				v.ChipUsedDtoS = map[string]ChipUsedDto{}
			}
		}
	}
	return nil, nil
}

func answer(w *bufio.Writer, ok bool, payload []byte) {
	if ok {
		fmt.Fprintf(w, "ok %s\n", hex.EncodeToString(payload))
	} else {
		fmt.Fprintf(w, "err %s\n", hex.EncodeToString(payload))
	}
}

func main() {
	in := bufio.NewScanner(os.Stdin)
	in.Buffer(make([]byte, 1<<20), 1<<30)
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for in.Scan() {
		parts := strings.Split(in.Text(), " ")
		switch parts[0] {
		case "read":
			data, _ := hex.DecodeString(parts[2])
			v, normalise := fresh(parts[1])
			if v == nil {
				answer(out, false, []byte("unknown type "+parts[1]))
				continue
			}
			if err := json.Unmarshal(data, v); err != nil {
				text := err.Error()
				if se, ok := err.(*json.SyntaxError); ok {
					text = fmt.Sprintf("%s@%d", text, se.Offset)
				}
				answer(out, false, []byte(text))
				continue
			}
			normalise()
			b, err := json.Marshal(v)
			if err != nil {
				answer(out, false, []byte(err.Error()))
				continue
			}
			answer(out, true, b)
		case "text":
			data, _ := hex.DecodeString(parts[1])
			b, _ := json.Marshal(string(data))
			answer(out, true, b)
		default:
			answer(out, false, []byte("bad request"))
		}
	}
}
